#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TextRange.h"

namespace lx {

struct RegexOptions {
    bool case_insensitive = false;
    bool dot_matches_all = false;  // "." also matches line ends
    bool multiline = false;        // "^" and "$" match at the start and end of every line
};

// One group of a match: where it lies in UTF-16 units (the platform's ranges) and in bytes of
// the UTF-8 text, and its text.
struct RegexCapture {
    TextRange range;
    ByteRange bytes;
    std::string text;

    friend bool operator==(const RegexCapture&, const RegexCapture&) = default;
};

struct RegexMatch {
    // Group 0 is the whole match, then one entry per capture group of the pattern; a group
    // that took no part in the match is nothing.
    std::vector<std::optional<RegexCapture>> groups;

    const RegexCapture& whole() const { return *groups.front(); }
    TextRange range() const { return whole().range; }
    const std::string& text() const { return whole().text; }
    // Nothing for a group that took no part or that the pattern does not have.
    std::optional<RegexCapture> group(std::size_t index) const {
        return index < groups.size() ? groups[index] : std::nullopt;
    }
};

// A compiled regular expression in the platform's syntax (ICU's). A Regex is immutable: copies
// share the compiled pattern, and any number of threads may match with it at once.
class Regex {
public:
    // Nothing when the pattern does not compile.
    static std::optional<Regex> compile(std::string_view pattern, RegexOptions options = {});

    // The text with every pattern metacharacter escaped, so that a pattern built from it
    // matches the text literally (for text that comes from other users).
    static std::string escaped_pattern(std::string_view text);
    // The text with "$" and "\" escaped, for use as a literal replacement template.
    static std::string escaped_template(std::string_view text);

    const std::string& pattern() const;
    RegexOptions options() const;
    std::size_t group_count() const;

    std::optional<RegexMatch> first_match(std::string_view text) const;
    std::vector<RegexMatch> all_matches(std::string_view text) const;
    std::size_t number_of_matches(std::string_view text) const;
    // Whether the whole text matches (not just a part of it).
    bool matches_entirely(std::string_view text) const;

    // Every match replaced by the template, in which "$n" stands for group n (the most digits
    // that still name a group of the pattern; a group that took no part gives nothing) and "\"
    // takes the next character literally; any other "$" is literal.
    std::string replace_all(std::string_view text, std::string_view replacement_template) const;

private:
    struct Compiled;
    explicit Regex(std::shared_ptr<const Compiled> compiled);

    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace lx

/*
 * Wraps ICU regular expressions for UTF-8 text. compile converts the pattern to UTF-16 and
 * compiles it with ICU. It learns the group count from a probe matcher and stores all of this in a
 * shared, immutable Compiled. Each query builds its own MatchRun, which holds a UTF-16 copy of the
 * text, a UnicodeString aliasing that copy, and a matcher over it. After each successful find,
 * match collects groups 0 through group_count as captures, with each UTF-16 range mapped back to
 * bytes of the original text. replace_all copies the text between matches and expands the template
 * for each match through append_expanded.
 */
#include "platform/foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "platform/foundation/Utf16Text.h"

namespace lx {

// ICU documents a compiled RegexPattern as immutable and safe to share between threads; each
// operation below makes its own RegexMatcher.
struct Regex::Compiled {
    std::string pattern;
    RegexOptions options;
    std::unique_ptr<icu::RegexPattern> icu_pattern;
    std::size_t group_count = 0;
};

namespace {

// A matcher over a UTF-16 copy of the text, which answers captures in both units.
class MatchRun {
public:
    // The members initialise in declaration order: utf16_ must exist before input_ aliases its
    // units. Destruction runs in reverse, so matcher_ and input_ go before the units they read.
    MatchRun(const icu::RegexPattern& pattern, std::string_view text)
        : text_(text),
          utf16_(text),
          input_(false, utf16_.units().data(), static_cast<int32_t>(utf16_.length())) {
        UErrorCode status = U_ZERO_ERROR;
        matcher_.reset(pattern.matcher(input_, status));
        // On failure matcher_ stays null, and find and matches_entirely then answer false, so the
        // caller simply sees no match.
        if (U_FAILURE(status))
            matcher_.reset();
    }
    MatchRun(const MatchRun&) = delete;
    MatchRun& operator=(const MatchRun&) = delete;

    bool find() {
        if (!matcher_)
            return false;
        UErrorCode status = U_ZERO_ERROR;
        return matcher_->find(status) && U_SUCCESS(status);
    }

    bool matches_entirely() {
        if (!matcher_)
            return false;
        UErrorCode status = U_ZERO_ERROR;
        return matcher_->matches(status) && U_SUCCESS(status);
    }

    // Only called after a successful find, so matcher_ is set. A group that took no part reports
    // start -1 and becomes nothing.
    std::optional<RegexCapture> capture(std::size_t group) const {
        UErrorCode status = U_ZERO_ERROR;
        const auto index = static_cast<int32_t>(group);
        const int32_t start = matcher_->start(index, status);
        const int32_t end = matcher_->end(index, status);
        if (U_FAILURE(status) || start < 0)
            return std::nullopt;
        const TextRange range{static_cast<std::size_t>(start),
                              static_cast<std::size_t>(end - start)};
        const ByteRange bytes = utf16_.byte_range(range);
        // The capture text is cut from the original UTF-8 by the byte range, not re-encoded from
        // UTF-16.
        return RegexCapture{range, bytes, std::string(text_.substr(bytes.offset, bytes.length))};
    }

    RegexMatch match(std::size_t group_count) const {
        RegexMatch match;
        // There are group_count + 1 entries, so group 0 is always present and whole() can
        // dereference the front.
        match.groups.reserve(group_count + 1);
        for (std::size_t group = 0; group <= group_count; ++group)
            match.groups.push_back(capture(group));
        return match;
    }

private:
    std::string_view text_;
    Utf16Text utf16_;
    icu::UnicodeString input_;  // aliases utf16_'s units
    std::unique_ptr<icu::RegexMatcher> matcher_;
};

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

// Expands a replacement template for one match.
void append_expanded(std::string& out,
                     std::string_view replacement_template,
                     const RegexMatch& match,
                     std::size_t group_count) {
    // With 12 groups, "$12" names group 12. With 5 groups, "$12" names group 1 followed by a
    // literal "2". "$x" and a lone trailing "\" are copied as they are. "$9" with fewer groups
    // appends nothing.
    const std::string_view t = replacement_template;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size()) {
            out += t[++i];
        } else if (t[i] == '$' && i + 1 < t.size() && is_ascii_digit(t[i + 1])) {
            std::size_t group = static_cast<std::size_t>(t[++i] - '0');
            while (i + 1 < t.size() && is_ascii_digit(t[i + 1]) &&
                   group * 10 + static_cast<std::size_t>(t[i + 1] - '0') <= group_count)
                group = group * 10 + static_cast<std::size_t>(t[++i] - '0');
            if (auto capture = match.group(group))
                out += capture->text;
        } else {
            out += t[i];
        }
    }
}

}  // namespace

Regex::Regex(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

std::optional<Regex> Regex::compile(std::string_view pattern, RegexOptions options) {
    // Each option maps to one ICU flag; with no option set, the flags stay 0.
    uint32_t flags = 0;
    if (options.case_insensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options.dot_matches_all)
        flags |= UREGEX_DOTALL;
    if (options.multiline)
        flags |= UREGEX_MULTILINE;

    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
    UParseError parse_error{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> icu_pattern(
        icu::RegexPattern::compile(source, flags, parse_error, status));
    if (U_FAILURE(status) || !icu_pattern)
        return std::nullopt;
    // Only a matcher tells the number of groups.
    std::unique_ptr<icu::RegexMatcher> probe(icu_pattern->matcher(status));
    if (U_FAILURE(status) || !probe)
        return std::nullopt;

    auto compiled = std::make_shared<Compiled>();
    compiled->pattern = std::string(pattern);
    compiled->options = options;
    // The count is kept here so that matching never needs a probe again.
    compiled->group_count = static_cast<std::size_t>(probe->groupCount());
    probe.reset();
    compiled->icu_pattern = std::move(icu_pattern);
    return Regex(std::move(compiled));
}

std::string Regex::escaped_pattern(std::string_view text) {
    // A backslash goes before each listed character, so "a.b" becomes "a\.b". Bytes of non-ASCII
    // characters are never in the list and pass through unchanged.
    static constexpr std::string_view kMetacharacters = "\\^$.|?*+()[]{}-/#&";
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (kMetacharacters.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

std::string Regex::escaped_template(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        // "$1" becomes "\$1", which append_expanded turns back into the literal "$1".
        if (c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

const std::string& Regex::pattern() const {
    return compiled_->pattern;
}

RegexOptions Regex::options() const {
    return compiled_->options;
}

std::size_t Regex::group_count() const {
    return compiled_->group_count;
}

std::optional<RegexMatch> Regex::first_match(std::string_view text) const {
    // A fresh MatchRun per call means no matcher state is shared, which is what lets threads use
    // one Regex at once.
    MatchRun run(*compiled_->icu_pattern, text);
    if (!run.find())
        return std::nullopt;
    return run.match(compiled_->group_count);
}

std::vector<RegexMatch> Regex::all_matches(std::string_view text) const {
    MatchRun run(*compiled_->icu_pattern, text);
    std::vector<RegexMatch> matches;
    // Each find resumes after the previous match, so the matches come out in text order.
    while (run.find())
        matches.push_back(run.match(compiled_->group_count));
    return matches;
}

std::size_t Regex::number_of_matches(std::string_view text) const {
    MatchRun run(*compiled_->icu_pattern, text);
    std::size_t count = 0;
    while (run.find())
        ++count;
    return count;
}

bool Regex::matches_entirely(std::string_view text) const {
    // ICU's matches requires the match to span the whole input, unlike find.
    return MatchRun(*compiled_->icu_pattern, text).matches_entirely();
}

std::string Regex::replace_all(std::string_view text, std::string_view replacement_template) const {
    MatchRun run(*compiled_->icu_pattern, text);
    std::string out;
    std::size_t offset = 0;
    while (run.find()) {
        const RegexMatch match = run.match(compiled_->group_count);
        const ByteRange bytes = match.whole().bytes;
        // The unmatched text between the previous match's end and this match's start is kept as it
        // is.
        out.append(text.substr(offset, bytes.offset - offset));
        append_expanded(out, replacement_template, match, compiled_->group_count);
        offset = bytes.end();
    }
    // The rest after the last match; with no match at all, the whole text is returned unchanged.
    out.append(text.substr(offset));
    return out;
}

}  // namespace lx

#include "platform/foundation/StyleSheetLimiter.h"

#include <algorithm>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Text.h"

namespace lx {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// An @media may hold rules, not another @media.
constexpr int kMaxMediaNesting = 1;

// Characters the HTML parser reads as U+FFFD: NUL, other controls but for blanks, and
// noncharacters.
bool is_replaced(char32_t c) {
    return c <= 0x8 || c == 0xB || (c >= 0xE && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) ||
           (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// The sheet as the HTML parser hands it on: ill-formed UTF-8 and the characters it replaces as
// U+FFFD, line ends as line feeds.
std::string as_parsed(std::string_view sheet) {
    std::string text;
    text.reserve(sheet.size());
    for (std::size_t offset = 0; offset < sheet.size();) {
        if (static_cast<unsigned char>(sheet[offset]) >= 0x20 &&
            static_cast<unsigned char>(sheet[offset]) < 0x7F) {
            text += sheet[offset++];
            continue;
        }
        char32_t c = Text::decode_next(sheet, offset);
        if (c == U'\r') {
            c = U'\n';
            if (offset < sheet.size() && sheet[offset] == '\n')
                ++offset;
        }
        Text::append_utf8(text, is_replaced(c) ? U'\uFFFD' : c);
    }
    return text;
}

// The sheet without its comments, as litehtml reads it (it erases them before anything else);
// strings and escaped characters are kept whole.
std::string without_comments(std::string_view sheet) {
    std::string text;
    text.reserve(sheet.size());
    char quote = 0;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        const char c = sheet[i];
        if (c == '\\' && i + 1 < sheet.size()) {
            text += c;
            text += sheet[++i];
        } else if (quote != 0) {
            if (c == quote || c == '\n')
                quote = 0;
            text += c;
        } else if (c == '/' && i + 1 < sheet.size() && sheet[i + 1] == '*') {
            const std::size_t end = sheet.find("*/", i + 2);
            if (end == npos)
                break;
            i = end + 1;
        } else {
            if (c == '"' || c == '\'')
                quote = c;
            text += c;
        }
    }
    return text;
}

// Walks text as CSS reads it: escaped characters and strings are skipped whole, and the depth
// of parentheses and brackets is kept.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // The first of the characters at the top level from `from` on (outside strings,
    // parentheses and brackets), or npos.
    std::size_t find(std::size_t from, std::string_view chars) const {
        int depth = 0;
        for (std::size_t i = from; i < text_.size(); ++i) {
            const char c = text_[i];
            if (depth == 0 && chars.find(c) != npos)
                return i;
            if (c == '\\') {
                ++i;
            } else if (c == '"' || c == '\'') {
                i = string_end(i);
            } else if (c == '(' || c == '[') {
                ++depth;
            } else if ((c == ')' || c == ']') && depth > 0) {
                --depth;
            }
        }
        return npos;
    }

    // Where the block opened at `open` closes (its '}'), or the text's end.
    std::size_t block_end(std::size_t open) const {
        int depth = 0;
        for (std::size_t i = open; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c == '\\') {
                ++i;
            } else if (c == '"' || c == '\'') {
                i = string_end(i);
            } else if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                return i;
            }
        }
        return text_.size();
    }

private:
    // The string's closing quote, the end of its line, or the last character.
    std::size_t string_end(std::size_t open) const {
        for (std::size_t i = open + 1; i < text_.size(); ++i) {
            if (text_[i] == '\\')
                ++i;
            else if (text_[i] == text_[open] || text_[i] == '\n')
                return i;
        }
        return text_.size() - 1;
    }

    std::string_view text_;
};

// Whether litehtml would read the piece otherwise than as one piece: it ends a rule's selectors
// at the first '{' and its declarations at the first '}', splits selectors at every ',' and
// erases what opens as a comment, strings or not.
bool is_misread(std::string_view piece) {
    if (piece.find_first_of("{}") != npos || piece.find("/*") != npos)
        return true;
    // A string left open, or ended by a line end, or an escape at the end would read
    // differently around the piece.
    char quote = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c == '\\') {
            if (++i == piece.size())
                return true;
        } else if (quote != 0 && c == '\n') {
            return true;
        } else if (c == quote) {
            quote = 0;
        } else if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        }
    }
    return quote != 0;
}

// The compound selectors of a selector as litehtml splits it: at blanks and combinators outside
// parentheses and brackets. Empty when they do not pair up or nest too deep.
std::vector<std::string_view> compounds(std::string_view selector,
                                        std::vector<std::string_view>& gaps) {
    std::vector<std::string_view> parts;
    std::string closers;
    std::size_t start = 0;
    bool in_part = false;
    for (std::size_t i = 0; i <= selector.size(); ++i) {
        const char c = i < selector.size() ? selector[i] : ' ';
        if (c == '(' || c == '[') {
            closers += c == '(' ? ')' : ']';
            if (closers.size() > StyleSheetLimiter::kMaxSelectorNesting)
                return {};
        } else if (c == ')' || c == ']') {
            if (closers.empty() || closers.back() != c)
                return {};
            closers.pop_back();
        }
        const bool separates =
            closers.empty() && (Ascii::is_space(c) || c == '>' || c == '+' || c == '~');
        if (separates && in_part) {
            parts.push_back(selector.substr(start, i - start));
            in_part = false;
            start = i;
        } else if (!separates && !in_part) {
            if (!parts.empty())
                gaps.push_back(selector.substr(start, i - start));
            in_part = true;
            start = i;
        }
    }
    if (!closers.empty())
        return {};
    return parts;
}

// What the compound asks of an element before anything else: its id, a class, its tag.
std::string key_of(std::string_view compound) {
    // An escaped name reads otherwise than it is written: any element may carry it.
    if (compound.find('\\') != npos)
        return "*";
    const auto name_after = [compound](std::size_t at) {
        std::size_t end = at + 1;
        while (end < compound.size() && std::string_view(".#[:(").find(compound[end]) == npos)
            ++end;
        return Ascii::lowercase(compound.substr(at, end - at));
    };
    std::string id;
    std::string klass;
    int depth = 0;
    for (std::size_t i = 0; i < compound.size(); ++i) {
        const char c = compound[i];
        if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']')
            --depth;
        else if (depth == 0 && c == '#' && id.empty())
            id = name_after(i);
        else if (depth == 0 && c == '.' && klass.empty())
            klass = name_after(i);
    }
    if (id.size() > 1)
        return id;
    if (klass.size() > 1)
        return klass;
    const std::string tag = Ascii::lowercase(compound.substr(0, compound.find_first_of(".#[:")));
    return tag.empty() ? "*" : tag;
}

// What the compound's pseudo-classes (any nested in :not( included) walk of the siblings.
std::uint8_t walks_of(std::string_view compound) {
    const std::string text = Ascii::lowercase(compound);
    std::uint8_t walks = StyleSheetLimiter::kNoWalk;
    for (std::size_t at = text.find(':'); at != npos; at = text.find(':', at + 1)) {
        const std::string_view name = std::string_view(text).substr(at + 1);
        if (name.starts_with("nth-last-") || name.starts_with("last-"))
            walks |= StyleSheetLimiter::kWalksAfter;
        else if (name.starts_with("nth-") || name.starts_with("first-"))
            walks |= StyleSheetLimiter::kWalksBefore;
        else if (name.starts_with("only-"))
            walks |= StyleSheetLimiter::kWalksBefore | StyleSheetLimiter::kWalksAfter;
    }
    return walks;
}

StyleSheetLimiter::Combinator combinator_of(std::string_view gap) {
    if (gap.find('~') != npos)
        return StyleSheetLimiter::Combinator::Sibling;
    if (gap.find('+') != npos)
        return StyleSheetLimiter::Combinator::Adjacent;
    if (gap.find('>') != npos)
        return StyleSheetLimiter::Combinator::Child;
    return StyleSheetLimiter::Combinator::Descendant;
}

// The selector as litehtml will try it, or nothing past the bounds.
bool analyse(std::string_view text, StyleSheetLimiter::Selector& selector) {
    // One that begins as an at-rule or a comment mark would read as such, first in its rule.
    if (text.size() > StyleSheetLimiter::kMaxSelectorBytes || is_misread(text) ||
        text.find_first_of(",;") != npos || text.front() == '@' || text.starts_with("<!--") ||
        text.starts_with("-->"))
        return false;
    std::vector<std::string_view> gaps;
    const std::vector<std::string_view> parts = compounds(text, gaps);
    if (parts.empty() || parts.size() > StyleSheetLimiter::kMaxSelectorParts)
        return false;
    for (std::size_t i = gaps.size(); i > 0; --i) {
        const StyleSheetLimiter::Combinator combinator = combinator_of(gaps[i - 1]);
        if (combinator == StyleSheetLimiter::Combinator::Sibling)
            ++selector.siblings;
        else if (combinator == StyleSheetLimiter::Combinator::Descendant)
            ++selector.descendants;
        selector.steps.push_back({combinator, key_of(parts[i - 1]), walks_of(parts[i - 1])});
    }
    selector.key = key_of(parts.back());
    selector.walks = walks_of(parts.back());
    selector.has_pseudo_class = text.find(':') != npos;
    return true;
}

void read_rule(std::string_view prelude,
               std::string_view declarations,
               StyleSheetLimiter::Sheet& sheet) {
    declarations = Ascii::trimmed(declarations);
    if (is_misread(declarations))
        return;
    const Scanner scanner(prelude);
    std::string selectors;
    for (std::size_t from = 0; from <= prelude.size();) {
        std::size_t comma = scanner.find(from, ",");
        if (comma == npos)
            comma = prelude.size();
        const std::string_view text = Ascii::trimmed(prelude.substr(from, comma - from));
        from = comma + 1;
        StyleSheetLimiter::Selector selector;
        if (text.empty() || !analyse(text, selector))
            continue;
        selector.declaration_bytes = declarations.size();
        selector.bytes = text.size() + declarations.size();
        sheet.selectors.push_back(std::move(selector));
        if (!selectors.empty())
            selectors += ',';
        selectors += text;
    }
    if (selectors.empty())
        return;
    sheet.text += selectors;
    sheet.text += '{';
    sheet.text += declarations;
    sheet.text += '}';
}

void read_rules(std::string_view text, int media_depth, StyleSheetLimiter::Sheet& sheet) {
    const Scanner scanner(text);
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (Ascii::is_space(text[pos])) {
            ++pos;
            continue;
        }
        // Markup comment marks around a sheet are nothing to CSS.
        if (text.substr(pos, 4) == "<!--" || text.substr(pos, 3) == "-->") {
            pos += text[pos] == '<' ? 4 : 3;
            continue;
        }
        if (text[pos] == '@') {
            const std::size_t stop = scanner.find(pos, "{;");
            if (stop == npos)
                return;
            const std::size_t end = text[stop] == '{' ? scanner.block_end(stop) : stop;
            std::size_t name_end = pos + 1;
            while (name_end < stop && !Ascii::is_space(text[name_end]) && text[name_end] != '(')
                ++name_end;
            const std::string_view query = Ascii::trimmed(text.substr(name_end, stop - name_end));
            if (text[stop] == '{' &&
                Ascii::lowercase(text.substr(pos, name_end - pos)) == "@media" &&
                media_depth < kMaxMediaNesting &&
                query.size() <= StyleSheetLimiter::kMaxSelectorBytes && !is_misread(query) &&
                query.find(';') == npos) {
                StyleSheetLimiter::Sheet inner;
                read_rules(text.substr(stop + 1, end - stop - 1), media_depth + 1, inner);
                if (!inner.text.empty()) {
                    sheet.text += "@media ";
                    sheet.text += query;
                    sheet.text += '{' + inner.text + '}';
                    sheet.selectors.insert(sheet.selectors.end(), inner.selectors.begin(),
                                           inner.selectors.end());
                }
            }
            pos = end + 1;
            continue;
        }
        const std::size_t open = scanner.find(pos, "{");
        if (open == npos)
            return;
        const std::size_t close = scanner.block_end(open);
        read_rule(text.substr(pos, open - pos), text.substr(open + 1, close - open - 1), sheet);
        pos = close + 1;
    }
}

}  // namespace

StyleSheetLimiter::Sheet StyleSheetLimiter::limit(std::string_view sheet) {
    const std::string text = without_comments(as_parsed(sheet));
    Sheet limited;
    read_rules(text, 0, limited);
    return limited;
}

}  // namespace lx

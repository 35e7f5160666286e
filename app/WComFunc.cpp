#include "app/WComFunc.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Decodes the code point that starts at `pos`; answers its length in bytes (1 for a stray byte).
char32_t decode_at(std::string_view s, size_t pos, size_t& length) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(pos);
    length = 1;
    if (lead < 0xC0)
        return lead;
    size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    if (pos + extra >= s.size())
        return lead;
    char32_t cp = lead & (0x3F >> extra);
    for (size_t i = 1; i <= extra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return lead;
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    length = extra + 1;
    return cp;
}

// The tab and the Unicode space separators (category Zs).
bool is_blank(char32_t c) {
    return c == U'\t' || c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Where each code point of the text starts.
std::vector<size_t> code_point_starts(std::string_view s) {
    std::vector<size_t> starts;
    for (size_t pos = 0, length = 0; pos < s.size(); pos += length) {
        decode_at(s, pos, length);
        starts.push_back(pos);
    }
    return starts;
}

// The leading integer of a text as the platform's string-to-number reading takes it: optional
// white space and sign, then decimal digits; no digits reads 0; out of range clamps.
long long leading_integer(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (value > (LLONG_MAX - (s[i] - '0')) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + (s[i] - '0');
    }
    return negative ? -value : value;
}

std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t pos; (pos = s.find(separator, start)) != std::string_view::npos; start = pos + 1)
        parts.push_back(s.substr(start, pos - start));
    parts.push_back(s.substr(start));
    return parts;
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Replaces every occurrence of an ASCII pattern, ignoring letter case.
std::string replace_ignoring_case(std::string_view text,
                                  std::string_view pattern,
                                  std::string_view replacement) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        bool match = pos + pattern.size() <= text.size() &&
                     std::equal(pattern.begin(), pattern.end(), text.begin() + pos,
                                [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
        if (match) {
            out += replacement;
            pos += pattern.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

void remove_all(std::string& text, std::string_view run) {
    for (size_t pos; (pos = text.find(run)) != std::string::npos;)
        text.erase(pos, run.size());
}

}  // namespace

lx::Color WComFunc::getColor(std::string_view hex) {
    auto component = [&](size_t at) {
        int value = 0;
        if (hex.size() >= at + 2)
            std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16);
        return value / 255.0;
    };
    return lx::Color::rgb(component(0), component(2), component(4));
}

bool WComFunc::msafe_set_object_forKey(nlohmann::json& dictionary,
                                       const std::optional<nlohmann::json>& object,
                                       const std::optional<std::string>& key) {
    if (!object || !key || !(dictionary.is_object() || dictionary.is_null()))
        return false;
    dictionary[*key] = *object;
    return true;
}

std::string WComFunc::get_parent_path(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(0, slash));
}

int WComFunc::comp_v_v2(const std::optional<std::string>& v1,
                        const std::optional<std::string>& v2) {
    if (!v1 || !v2)
        return 0;
    auto parts1 = split(*v1, '.');
    auto parts2 = split(*v2, '.');
    size_t count = std::min(parts1.size(), parts2.size());
    for (size_t i = 0; i < count; ++i) {
        long long a = leading_integer(parts1[i]);
        long long b = leading_integer(parts2[i]);
        if (a != b)
            return a > b ? 1 : -1;
    }
    return 0;
}

bool WComFunc::is_num(const std::optional<std::string>& text) {
    if (!text)
        return false;
    std::string trimmed = kick_h_t_blank(*text);
    return !trimmed.empty() &&
           std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string WComFunc::kick_h_t_blank(std::string_view text) {
    auto starts = code_point_starts(text);
    size_t first = 0;
    size_t last = starts.size();
    size_t length = 0;
    while (first < last && is_blank(decode_at(text, starts[first], length)))
        ++first;
    while (last > first && is_blank(decode_at(text, starts[last - 1], length)))
        --last;
    if (first == last)
        return {};
    size_t begin = starts[first];
    size_t end = last < starts.size() ? starts[last] : text.size();
    return std::string(text.substr(begin, end - begin));
}

std::string WComFunc::chg_html_to_text(std::string_view html) {
    std::string text = replace_ignoring_case(html, "<br>", "\n");
    text = replace_ignoring_case(text, "&middot;", ".");
    // Each tag found scanning from the start is removed wherever else it occurs too; a "<"
    // that no ">" follows is plain text.
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string::npos) {
        size_t close = text.find('>', pos);
        if (close == std::string::npos)
            break;
        std::string tag = text.substr(pos, close - pos + 1);
        remove_all(text, tag);
    }
    return text;
}

std::optional<std::string> WComFunc::substr_start_end_src(std::string_view start,
                                                          std::string_view end,
                                                          std::string_view source) {
    size_t from = source.find(start);
    if (from == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = source.substr(from + start.size());
    size_t to = rest.find(end);
    if (to == std::string_view::npos)
        return std::nullopt;
    return kick_h_t_blank(rest.substr(0, to));
}

bool cmp_price_desc(const nlohmann::json& a, const nlohmann::json& b) {
    auto price = [](const nlohmann::json& record) -> long long {
        if (!record.is_object())
            return 0;
        auto it = record.find("price");
        return it != record.end() && it->is_string() ? leading_integer(it->get<std::string>()) : 0;
    };
    return price(a) > price(b);
}

std::string safe_html_to_text(const std::optional<std::string>& text) {
    return text ? WComFunc::chg_html_to_text(*text) : std::string();
}

#include "community/feeds/KXComHtmlSanitizer.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"

namespace {

using lx::Ascii;

// Tags kept as they are, without attributes.
constexpr std::array<std::string_view, 24> kPlainTags = {
    "html", "head", "body", "p",  "br", "b",  "strong", "i", "em",         "u",    "h1",  "h2",
    "h3",   "h4",   "h5",   "h6", "ul", "ol", "li",     "a", "blockquote", "span", "div", "img"};
// Tags with no end tag.
constexpr std::array<std::string_view, 2> kVoidTags = {"br", "img"};
// Tags whose whole content goes with them: up to their end tag, nothing they hold is read.
constexpr std::array<std::string_view, 15> kDroppedWithContent = {
    "script", "style",    "iframe",   "object", "applet",   "noscript", "noembed", "noframes",
    "title",  "template", "textarea", "select", "frameset", "svg",      "math"};
// Foreign elements that may close themselves ("<svg/>") and then hold nothing.
constexpr std::array<std::string_view, 2> kSelfClosingForeign = {"svg", "math"};

template <std::size_t N>
std::optional<std::string_view> find_in(const std::array<std::string_view, N>& table,
                                        std::string_view name) {
    auto it = std::find(table.begin(), table.end(), name);
    if (it == table.end())
        return std::nullopt;
    return *it;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The length of the character reference at the start of `text` ("&amp;", "&#39;", "&#x27;"), or
// 0 when the '&' starts none.
std::size_t reference_length(std::string_view text) {
    constexpr std::size_t kLongest = 32;
    std::size_t i = 1;
    bool numeric = i < text.size() && text[i] == '#';
    bool hex = false;
    if (numeric) {
        ++i;
        hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
    }
    std::size_t start = i;
    while (i < text.size() && i < kLongest &&
           (hex       ? Ascii::is_hex_digit(text[i])
            : numeric ? Ascii::is_digit(text[i])
                      : Ascii::is_alnum(text[i])))
        ++i;
    if (i == start || i >= text.size() || text[i] != ';')
        return 0;
    return i + 1;
}

// The text of an attribute value with its character references read: numeric ones (with or
// without the ';') and the few named ones an address or a picture's text needs. Others stay as
// written; the value is escaped again on the way out, so what was read is exactly what the
// page gets.
std::string decode_references(std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, char32_t>, 6> kNamed = {
        {{"amp;", '&'},
         {"lt;", '<'},
         {"gt;", '>'},
         {"quot;", '"'},
         {"apos;", '\''},
         {"nbsp;", 0xA0}}};
    std::string out;
    std::size_t i = 0;
    while (i < value.size()) {
        if (value[i] != '&') {
            out += value[i++];
            continue;
        }
        std::string_view rest = value.substr(i + 1);
        if (!rest.empty() && rest[0] == '#') {
            std::size_t j = 1;
            bool hex = j < rest.size() && (rest[j] == 'x' || rest[j] == 'X');
            if (hex)
                ++j;
            std::size_t start = j;
            char32_t code = 0;
            while (j < rest.size() &&
                   (hex ? Ascii::is_hex_digit(rest[j]) : Ascii::is_digit(rest[j]))) {
                int digit =
                    Ascii::is_digit(rest[j]) ? rest[j] - '0' : Ascii::to_lower(rest[j]) - 'a' + 10;
                code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(digit), 0x110000);
                ++j;
            }
            if (j > start) {
                if (j < rest.size() && rest[j] == ';')
                    ++j;
                bool valid = code != 0 && code < 0x110000 && (code < 0xD800 || code > 0xDFFF);
                lx::Text::append_utf8(out, valid ? code : 0xFFFD);
                i += 1 + j;
                continue;
            }
        }
        auto named = std::find_if(kNamed.begin(), kNamed.end(), [&](const auto& entry) {
            return rest.substr(0, entry.first.size()) == entry.first;
        });
        if (named != kNamed.end()) {
            lx::Text::append_utf8(out, named->second);
            i += 1 + named->first.size();
            continue;
        }
        out += value[i++];
    }
    return out;
}

void append_escaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\0':
                break;
            default:
                out += c;
        }
    }
}

// The address an attribute gives, ready to be written out, when it may stay.
std::optional<std::string> allowed_address(std::string_view raw) {
    std::string decoded = decode_references(raw);
    std::string_view address = decoded;
    // Blanks and controls around an address are dropped by every browser.
    while (!address.empty() && static_cast<unsigned char>(address.front()) <= ' ')
        address.remove_prefix(1);
    while (!address.empty() && static_cast<unsigned char>(address.back()) <= ' ')
        address.remove_suffix(1);
    std::string escaped = lx::Url::escape_illegal(address);
    auto url = lx::Url::parse(escaped);
    if (!url || !url->is_web())
        return std::nullopt;
    // The scheme in lower case ("HTTPS:" is the same address).
    return url->scheme() + escaped.substr(url->scheme().size());
}

// Whether an IPv4 address is no host on the internet: this network, private and shared
// address space, loopback, link-local, the IETF's own and documentation blocks, benchmarking,
// multicast, and the reserved block with the broadcast address.
bool is_non_public_ipv4(uint32_t address) {
    const auto in = [address](uint32_t network, int bits) {
        return (address >> (32 - bits)) == (network >> (32 - bits));
    };
    return in(0x00000000, 8) || in(0x0A000000, 8) || in(0x64400000, 10) || in(0x7F000000, 8) ||
           in(0xA9FE0000, 16) || in(0xAC100000, 12) || in(0xC0000000, 24) || in(0xC0000200, 24) ||
           in(0xC0A80000, 16) || in(0xC6120000, 15) || in(0xC6336400, 24) || in(0xCB007100, 24) ||
           in(0xE0000000, 4) || in(0xF0000000, 4);
}

// The IPv4 addresses an IPv6 one may stand for, where its form carries one a fetch may reach:
// IPv4-mapped (::ffff:a.b.c.d), -compatible (::a.b.c.d), -translated (::ffff:0:a.b.c.d), the
// NAT64 well-known prefix (64:ff9b::a.b.c.d), 6to4 (2002:aabb:ccdd::) and the local-use NAT64
// prefix (64:ff9b:1::/48). Under the local-use prefix each network sets a prefix of its own, 48,
// 56, 64 or 96 bits long, and the IPv4 address follows it (skipping bits 64 to 71), so the
// address is read in each of those four places. Empty for any other form.
std::vector<uint32_t> carried_ipv4(const in6_addr& v6) {
    const uint8_t* bytes = v6.s6_addr;
    const auto zero = [bytes](int from, int to) {
        return std::all_of(bytes + from, bytes + to, [](uint8_t b) { return b == 0; });
    };
    const auto read = [bytes](int at) {
        uint32_t v4 = 0;
        std::memcpy(&v4, bytes + at, sizeof v4);
        return ntohl(v4);
    };
    const auto read_at = [bytes](std::initializer_list<int> at) {
        uint32_t v4 = 0;
        for (int index : at)
            v4 = (v4 << 8) | bytes[index];
        return v4;
    };
    constexpr uint8_t nat64[4] = {0x00, 0x64, 0xFF, 0x9B};
    constexpr uint8_t local_nat64[6] = {0x00, 0x64, 0xFF, 0x9B, 0x00, 0x01};
    const bool translated = zero(0, 8) && bytes[8] == 0xFF && bytes[9] == 0xFF && zero(10, 12);
    if (IN6_IS_ADDR_V4MAPPED(&v6) || IN6_IS_ADDR_V4COMPAT(&v6) || translated ||
        (std::equal(nat64, nat64 + 4, bytes) && zero(4, 12)))
        return {read(12)};
    if (std::equal(local_nat64, local_nat64 + 6, bytes))
        return {read(12), read(9), read_at({7, 9, 10, 11}), read_at({6, 7, 9, 10})};
    if (bytes[0] == 0x20 && bytes[1] == 0x02)
        return {read(2)};
    return {};
}

// Whether the host is this device or a network it sits in (loopback, link-local, private,
// unspecified), or no host on the internet at all (multicast, broadcast, reserved), in any
// form an address parser and a resolver read: "127.1", "0x7f000001", "[::ffff:127.0.0.1]",
// "[64:ff9b::a00:1]", "[64:ff9b:1::a00:1]" and "ｌｏｃａｌｈｏｓｔ" included. A name that only
// resolves to such an address is not caught here.
bool is_local_host(const std::string& written) {
    std::optional<std::string> ascii = lx::Url::ascii_host(written);
    if (!ascii)
        return true;  // no host a fetch could reach as written
    std::string host = std::move(*ascii);
    if (!host.empty() && host.back() == '.')
        host.pop_back();
    if (host.empty() || host == "localhost" || host.ends_with(".localhost"))
        return true;
    if (host.front() == '[' && host.back() == ']') {
        in6_addr v6{};
        if (inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6) != 1)
            return true;  // no address a fetch could reach as written
        if (auto v4 = carried_ipv4(v6); !v4.empty())
            return std::any_of(v4.begin(), v4.end(), is_non_public_ipv4);
        return IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_UNSPECIFIED(&v6) ||
               IN6_IS_ADDR_LINKLOCAL(&v6) || IN6_IS_ADDR_SITELOCAL(&v6) ||
               IN6_IS_ADDR_MULTICAST(&v6) || (v6.s6_addr[0] & 0xFE) == 0xFC;
    }
    in_addr v4{};
    return inet_aton(host.c_str(), &v4) != 0 && is_non_public_ipv4(ntohl(v4.s_addr));
}

struct Attribute {
    std::string_view name;
    std::string_view value;
};

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    bool self_closing = false;
    std::vector<Attribute> attributes;
};

// One pass over the input; every step moves forwards and each byte is looked at a bounded
// number of times.
class Pass {
public:
    explicit Pass(std::string_view input) : in_(input) { out_.reserve(input.size() + 64); }

    std::string run() {
        while (pos_ < in_.size()) {
            char c = in_[pos_];
            if (c == '<')
                markup();
            else
                text(c);
        }
        while (!open_.empty()) {
            close_tag(open_.back());
            open_.pop_back();
        }
        return std::move(out_);
    }

private:
    void text(char c) {
        if (c == '&') {
            std::size_t length = reference_length(in_.substr(pos_));
            if (length > 0) {
                out_.append(in_.substr(pos_, length));
                pos_ += length;
                return;
            }
            out_ += "&amp;";
        } else if (c == '>') {
            out_ += "&gt;";
        } else if (c != '\0') {
            out_ += c;
        }
        ++pos_;
    }

    void markup() {
        std::string_view rest = in_.substr(pos_);
        if (rest.substr(0, 4) == "<!--") {
            skip_past("-->", 4);
        } else if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?')) {
            skip_past(">", 2);
        } else if (rest.size() > 1 && Ascii::is_alpha(rest[1])) {
            if (auto tag = read_tag())
                element(*tag);
        } else if (rest.size() > 2 && rest[1] == '/' && Ascii::is_alpha(rest[2])) {
            if (auto tag = read_tag())
                end(tag->name);
        } else if (rest.substr(0, 2) == "</") {
            skip_past(">", 2);  // "</>" and "</ ...>" are no tags: dropped
        } else {
            out_ += "&lt;";
            ++pos_;
        }
    }

    // Moves past the next `marker` found after `from` bytes, or to the end.
    void skip_past(std::string_view marker, std::size_t from) {
        std::size_t found = in_.find(marker, pos_ + from);
        pos_ = found == std::string_view::npos ? in_.size() : found + marker.size();
    }

    // Reads the tag at pos_ and moves past it. A tag the input ends inside is no tag: the rest
    // of the input goes with it.
    std::optional<Tag> read_tag() {
        Tag tag;
        std::size_t i = pos_ + 1;
        if (in_[i] == '/') {
            tag.closing = true;
            ++i;
        }
        while (i < in_.size() && !is_space(in_[i]) && in_[i] != '/' && in_[i] != '>')
            tag.name += Ascii::to_lower(in_[i++]);
        while (i < in_.size()) {
            char c = in_[i];
            if (c == '>') {
                tag.self_closing = in_[i - 1] == '/';
                pos_ = i + 1;
                return tag;
            }
            if (is_space(c) || c == '/') {
                ++i;
                continue;
            }
            if (!read_attribute(i, tag))
                break;
        }
        pos_ = in_.size();
        return std::nullopt;
    }

    // Reads one attribute starting at i; false when the input ends inside a quoted value.
    bool read_attribute(std::size_t& i, Tag& tag) {
        std::size_t start = i++;  // a first '=' belongs to the name
        while (i < in_.size() && !is_space(in_[i]) && in_[i] != '/' && in_[i] != '>' &&
               in_[i] != '=')
            ++i;
        Attribute attribute{in_.substr(start, i - start), {}};
        std::size_t j = i;
        while (j < in_.size() && is_space(in_[j]))
            ++j;
        if (j < in_.size() && in_[j] == '=') {
            ++j;
            while (j < in_.size() && is_space(in_[j]))
                ++j;
            if (j < in_.size() && (in_[j] == '"' || in_[j] == '\'')) {
                std::size_t close = in_.find(in_[j], j + 1);
                if (close == std::string_view::npos)
                    return false;
                attribute.value = in_.substr(j + 1, close - j - 1);
                j = close + 1;
            } else {
                std::size_t value = j;
                while (j < in_.size() && !is_space(in_[j]) && in_[j] != '>')
                    ++j;
                attribute.value = in_.substr(value, j - value);
            }
            i = j;
        }
        tag.attributes.push_back(attribute);
        return true;
    }

    void element(const Tag& tag) {
        if (auto dropped = find_in(kDroppedWithContent, tag.name)) {
            if (!(tag.self_closing && find_in(kSelfClosingForeign, tag.name)))
                skip_content_of(*dropped);
            return;
        }
        auto name = find_in(kPlainTags, tag.name);
        bool is_void = find_in(kVoidTags, tag.name).has_value();
        if (!name || (!is_void && open_.size() >= KXComHtmlSanitizer::kMaxDepth))
            return;
        std::string attributes;
        if (*name == "a" || *name == "img") {
            attributes = kept_attributes(tag, *name == "a");
            if (attributes.empty())
                return;  // a link or picture whose address may not stay
        }
        out_ += '<';
        out_ += *name;
        out_ += attributes;
        out_ += '>';
        if (!is_void)
            open_.push_back(*name);
    }

    // ` href="..."` for a link, ` src="..." alt="..."` for a picture: the first of each, when
    // the address may stay; "" when it may not.
    static std::string kept_attributes(const Tag& tag, bool link) {
        std::optional<std::string> address;
        std::optional<std::string> alt;
        for (const auto& attribute : tag.attributes) {
            std::string name = lx::Text::lowercase(attribute.name);
            if (name == (link ? "href" : "src") && !address) {
                address = allowed_address(attribute.value).value_or("");
                // A picture loads by itself when the post is read: one on a local host would
                // have every reader's device fetch from its own network.
                auto url = lx::Url::parse(*address);
                if (!link && (!url || is_local_host(url->host())))
                    address->clear();
            } else if (!link && name == "alt" && !alt)
                alt = decode_references(attribute.value);
        }
        if (!address || address->empty())
            return {};
        std::string out = link ? " href=\"" : " src=\"";
        append_escaped(out, *address);
        out += '"';
        if (alt) {
            out += " alt=\"";
            append_escaped(out, *alt);
            out += '"';
        }
        return out;
    }

    // Closes the innermost open element of the name with all opened inside it; an end tag with
    // no open element of its name is dropped.
    void end(std::string_view name) {
        auto it = std::find(open_.rbegin(), open_.rend(), name);
        if (it == open_.rend())
            return;
        std::size_t keep = static_cast<std::size_t>(open_.rend() - it) - 1;
        while (open_.size() > keep) {
            close_tag(open_.back());
            open_.pop_back();
        }
    }

    void close_tag(std::string_view name) {
        out_ += "</";
        out_ += name;
        out_ += '>';
    }

    // Moves past the end tag of `name` ("</name" then a blank, '/' or '>', in any case), or to
    // the end when there is none.
    void skip_content_of(std::string_view name) {
        std::size_t from = pos_;
        while (true) {
            std::size_t found = in_.find("</", from);
            if (found == std::string_view::npos) {
                pos_ = in_.size();
                return;
            }
            std::size_t after = found + 2 + name.size();
            if (after <= in_.size() &&
                lx::Text::equals_case_insensitive(in_.substr(found + 2, name.size()), name) &&
                (after == in_.size() || is_space(in_[after]) || in_[after] == '/' ||
                 in_[after] == '>')) {
                pos_ = found;
                read_tag();
                return;
            }
            from = found + 2;
        }
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    std::string out_;
    std::vector<std::string_view> open_;
};

// At most the cap, cut at the start of a character, with ill-formed UTF-8 read as U+FFFD.
std::string bounded_utf8(std::string_view html) {
    if (html.size() > KXComHtmlSanitizer::kMaxInputBytes) {
        std::size_t cut = KXComHtmlSanitizer::kMaxInputBytes;
        while (cut > 0 && (static_cast<unsigned char>(html[cut]) & 0xC0) == 0x80)
            --cut;
        html = html.substr(0, cut);
    }
    if (lx::Text::is_valid_utf8(html))
        return std::string(html);
    std::string repaired;
    repaired.reserve(html.size());
    for (std::size_t offset = 0; offset < html.size();)
        lx::Text::append_utf8(repaired, lx::Text::decode_next(html, offset));
    return repaired;
}

}  // namespace

std::string KXComHtmlSanitizer::sanitize(std::string_view html) {
    std::string input = bounded_utf8(html);
    return Pass(input).run();
}

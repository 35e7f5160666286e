/*
 * Splits absolute URL text into scheme, user info, host, port, path, query and fragment, rebuilds
 * it with to_string, and offers helpers for percent-encoding, query building, escaping and
 * joining. parse checks every byte first, then cuts the fragment, then the query, then the
 * authority, each from what the earlier cuts left; the remainder is the path. Only the scheme and
 * host are lowered, so to_string gives back the other parts as written. ascii_host maps a host to
 * ASCII through one ICU UTS #46 converter, made on the first call and shared by all later ones.
 */
#include "platform/foundation/Url.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Hex.h"
#include "platform/foundation/Text.h"

namespace lx {

namespace {

bool is_unreserved(char c) {
    return Ascii::is_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// The reserved characters of RFC 3986, which give a URL its structure.
bool is_reserved(char c) {
    return std::string_view(":/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Writes the byte as '%' and two uppercase hex digits, high nibble first: 0x2F gives "%2F", 0xC3
// gives "%C3".
void append_escaped(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

// At most five digits, so the value cannot overflow an int before the range check; leading zeros
// are accepted, and "00080" gives 80.
std::optional<int> parse_port(std::string_view text) {
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (char c : text) {
        if (!Ascii::is_digit(c))
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port > 65535)
        return std::nullopt;
    return port;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    // Rejects space, controls, DEL and every non-ASCII byte before any part is cut.
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7f)
            return std::nullopt;
    }
    Url url;

    auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !Ascii::is_alpha(text[0]))
        return std::nullopt;
    for (char c : text.substr(0, colon)) {
        if (!Ascii::is_alnum(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    url.scheme_ = lower(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    // The fragment is cut before the query, so "a?b#c?d" gives query "b" and fragment "c?d".
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment_ = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        url.query_ = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }

    // Without "//" there is no authority, and host and port stay empty, as in "mailto:x@y".
    if (rest.starts_with("//")) {
        url.has_authority_ = true;
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);

        // The last '@' ends the user info, so "u@v@h" gives user info "u@v" and host "h".
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            url.user_info_ = std::string(authority.substr(0, at));
            authority.remove_prefix(at + 1);
        }
        std::string_view host = authority;
        std::string_view port;
        // A bracketed host keeps its brackets, and only ':' may follow the ']'.
        if (authority.starts_with('[')) {
            auto close = authority.find(']');
            if (close == std::string_view::npos)
                return std::nullopt;
            host = authority.substr(0, close + 1);
            std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':')
                    return std::nullopt;
                port = after.substr(1);
            }
        } else if (auto port_colon = authority.rfind(':'); port_colon != std::string_view::npos) {
            host = authority.substr(0, port_colon);
            port = authority.substr(port_colon + 1);
        }
        // Outside brackets a colon would be read as the port's on the way back in.
        if (!host.starts_with('[') && host.find_first_of("[]:") != std::string_view::npos)
            return std::nullopt;
        url.host_ = lower(host);
        // An empty port after the colon ("h:/") is accepted and leaves no port, so to_string drops
        // the colon.
        if (!port.empty()) {
            url.port_ = parse_port(port);
            if (!url.port_)
                return std::nullopt;
        }
    }
    url.path_ = std::string(rest);
    return url;
}

bool Url::is_web() const {
    return (scheme_ == "http" || scheme_ == "https") && !host_.empty();
}

std::string Url::to_string() const {
    // Appends only: g++ 12 warns falsely (-Wrestrict) on "literal" + string at -O3.
    std::string out = scheme_;
    out += ':';
    if (has_authority_) {
        out += "//";
        if (!user_info_.empty()) {
            out += user_info_;
            out += '@';
        }
        out += host_;
        // The port comes back in decimal without leading zeros, so "h:0080" is written "h:80".
        if (port_) {
            out += ':';
            out += std::to_string(*port_);
        }
    }
    out += path_;
    // A query or fragment that was empty but present still writes its '?' or '#'.
    if (query_) {
        out += '?';
        out += *query_;
    }
    if (fragment_) {
        out += '#';
        out += *fragment_;
    }
    return out;
}

// Space gives "%20", and "é" as UTF-8 bytes C3 A9 gives "%C3%A9".
std::string Url::percent_encode(std::string_view component) {
    std::string out;
    out.reserve(component.size());
    for (char c : component) {
        if (is_unreserved(c))
            out += c;
        else
            append_escaped(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string Url::percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' needs two more characters after it: a '%' among the last two characters of the
        // text is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = Hex::digit_value(text[i + 1]);
            int low = Hex::digit_value(text[i + 2]);
            // A negative digit value marks a character that is not hex. The decoded byte is not
            // read again, so "%2541" gives "%41".
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::optional<std::string> Url::ascii_host(std::string_view host) {
    const std::string decoded = percent_decode(host);
    if (!Text::is_valid_utf8(decoded))
        return std::nullopt;
    // Bracketed IPv6 literals skip IDNA and are only lowered.
    if (decoded.starts_with('['))
        return Text::lowercase(decoded);
    // Immutable once made, so every thread may use the one instance.
    static const UIDNA* idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* made = uidna_openUTS46(
            UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
        return U_SUCCESS(status) ? made : nullptr;
    }();
    // A converter that failed to open stays null, and then every later call answers nothing.
    if (!idna)
        return std::nullopt;
    // Address parsers check neither hyphens nor DNS lengths.
    constexpr uint32_t ignored = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                 UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                 UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
    // Four bytes per input byte plus slack is a first guess; on overflow ICU reports the length it
    // needs, the buffer is resized to it, and the second attempt converts into that.
    std::string ascii(decoded.size() * 4 + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t length = uidna_nameToASCII_UTF8(
            idna, decoded.data(), static_cast<int32_t>(decoded.size()), ascii.data(),
            static_cast<int32_t>(ascii.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            ascii.assign(static_cast<std::size_t>(length), '\0');
            continue;
        }
        // Any error outside the ignored set rejects the host, even when ICU reports success.
        if (U_FAILURE(status) || (info.errors & ~ignored) != 0)
            return std::nullopt;
        ascii.resize(static_cast<std::size_t>(length));
        return ascii;
    }
    return std::nullopt;
}

// An empty list gives an empty string; {"q","a&b"} gives "q=a%26b".
std::string Url::build_query(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string out;
    for (const auto& [key, value] : items) {
        if (!out.empty())
            out += '&';
        out += percent_encode(key);
        out += '=';
        out += percent_encode(value);
    }
    return out;
}

// Since '%' is kept, text already escaped is not escaped twice; a space gives "%20", a '"' gives
// "%22".
std::string Url::escape_illegal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (is_unreserved(c) || is_reserved(c) || c == '%')
            out += c;
        else
            append_escaped(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string Url::join(std::string_view base, std::string_view path) {
    if (path.empty())
        return std::string(base);
    while (base.ends_with('/'))
        base.remove_suffix(1);
    std::string out(base);
    if (!path.starts_with('/'))
        out += '/';
    out += path;
    return out;
}

}  // namespace lx

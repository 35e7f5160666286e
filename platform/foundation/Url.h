#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lx {

// An absolute URL split into its parts (scheme://user@host:port/path?query#fragment).
// The scheme and host are kept in lower case; the other parts as written (still
// percent-encoded). Text holding a space, a control character or any non-ASCII character is
// not a URL, as on the phone platform: escape it first with escape_illegal.
class Url {
public:
    static std::optional<Url> parse(std::string_view text);

    const std::string& scheme() const { return scheme_; }
    const std::string& user_info() const { return user_info_; }
    const std::string& host() const { return host_; }
    std::optional<int> port() const { return port_; }
    const std::string& path() const { return path_; }
    // Without the '?' and the '#'; nothing when the URL has no '?' or '#' at all.
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    // http or https with a host: the only kind the app fetches or opens.
    bool is_web() const;
    std::string to_string() const;

    // Percent-encodes everything except the unreserved characters A-Z a-z 0-9 - . _ ~, for use
    // as one query value or path segment. Bytes are encoded as UTF-8 is given.
    static std::string percent_encode(std::string_view component);
    // Decodes %XX sequences; a malformed one stays as written. '+' stays '+'.
    static std::string percent_decode(std::string_view text);
    // "k1=v1&k2=v2" with every key and value percent-encoded, in the given order.
    static std::string build_query(const std::vector<std::pair<std::string, std::string>>& items);
    // Escapes only what may not appear in a URL at all (spaces, controls, non-ASCII, quotes,
    // angle brackets and the like), leaving the URL's own structure and any '%' alone.
    static std::string escape_illegal(std::string_view text);
    // The host as a web page's address parser reads it: percent-decoded, then mapped and
    // checked by IDNA (UTS #46, nontransitional, as browsers do), which folds case and
    // compatibility forms ("ｌｏｃａｌｈｏｓｔ" is "localhost", "127。0。0。1" is "127.0.0.1"), in
    // ASCII with Punycode labels. A bracketed IPv6 literal comes back in lower case. Nothing
    // when no parser would read it as a host (a disallowed character, bad Punycode).
    static std::optional<std::string> ascii_host(std::string_view host);
    // The base address and a path with exactly one '/' between them: join("http://h/", "/a")
    // and join("http://h", "a") both give "http://h/a". An empty path gives the base as is.
    static std::string join(std::string_view base, std::string_view path);

private:
    std::string scheme_;
    std::string user_info_;
    std::string host_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
    bool has_authority_ = false;
};

}  // namespace lx

/*
 * Reads server addresses from settings and joins relative paths onto them. An address that cannot
 * be parsed, is not a web address or has a reserved host counts as not set, so callers get nothing
 * rather than a request to a name that never resolves.
 */
#include "app/data/WSourceSetting.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"

namespace {

// The host is the domain or a name under it.
bool is_under(std::string_view host, std::string_view domain) {
    // The dot check keeps out look-alikes: "mytest" ends with "test" but is not under it, while
    // "a.test" is.
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
}

// RFC 2606: names that never reach a real host.
bool is_reserved_host(std::string_view host) {
    while (host.ends_with('.'))
        host.remove_suffix(1);
    for (std::string_view domain :
         {"example", "invalid", "test", "example.com", "example.net", "example.org"}) {
        if (is_under(host, domain))
            return true;
    }
    return false;
}

}  // namespace

bool WSourceSetting::is_placeholder(std::string_view address) {
    auto url = lx::Url::parse(address);
    return !url || !url->is_web() || is_reserved_host(url->host());
}

std::optional<std::string> WSourceSetting::address(std::string_view key) {
    std::string value = lx::Settings::shared().string(key);
    while (value.ends_with('/'))
        value.pop_back();
    if (is_placeholder(value))
        return std::nullopt;
    return value;
}

std::optional<std::string> WSourceSetting::resolve(std::string_view key, std::string_view address) {
    // Only a single-slash path is joined to the configured root; full URLs and protocol-relative
    // "//host" forms pass through unchanged.
    if (!address.starts_with('/') || address.starts_with("//"))
        return std::string(address);
    auto root = WSourceSetting::address(key);
    if (!root)
        return std::nullopt;
    return *root + std::string(address);
}

/*
 * Decides whether a configured address reaches a real service. names_none parses the address with
 * Url and rejects a failed parse or an empty host. It also rejects any host that falls under one
 * of the reserved example and test names. from_setting reads the value from the shared Settings
 * and applies the same test before returning it.
 */
#include "platform/foundation/ServiceAddress.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"

namespace lx {

namespace {

// The host is the domain or a name under it.
bool is_under(std::string_view host, std::string_view domain) {
    // The byte before the suffix must be a dot, so "api.example.com" is under "example.com" but
    // "notexample.com" is not.
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
}

bool is_reserved_host(std::string_view host) {
    // Trailing dots are stripped first, so "host.test." is treated the same as "host.test".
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

bool ServiceAddress::names_none(std::string_view address) {
    auto url = Url::parse(address);
    return !url || url->host().empty() || is_reserved_host(url->host());
}

std::optional<std::string> ServiceAddress::from_setting(std::string_view key) {
    std::string value = Settings::shared().string(key);
    if (names_none(value))
        return std::nullopt;
    // The value comes back as written in the settings, not as Url rebuilt it.
    return value;
}

}  // namespace lx

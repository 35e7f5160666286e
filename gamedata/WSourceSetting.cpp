/*
 * Reads a source's address setting and treats it as unset when it names no usable host. It trims
 * trailing slashes and joins host-relative paths onto the address, so callers get either a full
 * address or nothing.
 */
#include "gamedata/WSourceSetting.h"

#include "platform/foundation/ServiceAddress.h"
#include "platform/foundation/Url.h"

bool WSourceSetting::is_placeholder(std::string_view address) {
    auto url = lx::Url::parse(address);
    return !url || !url->is_web() || lx::ServiceAddress::names_none(address);
}

std::optional<std::string> WSourceSetting::address(std::string_view key) {
    auto value = lx::ServiceAddress::from_setting(key);
    if (!value || is_placeholder(*value))
        return std::nullopt;
    // Every trailing slash goes, so resolve can append a path with its own leading slash: "host//"
    // becomes "host", and "/x" then gives "host/x".
    while (value->ends_with('/'))
        value->pop_back();
    return value;
}

std::optional<std::string> WSourceSetting::resolve(std::string_view key, std::string_view address) {
    // Full addresses and protocol-relative "//" texts pass through without reading the setting.
    if (!address.starts_with('/') || address.starts_with("//"))
        return std::string(address);
    auto root = WSourceSetting::address(key);
    if (!root)
        return std::nullopt;
    return *root + std::string(address);
}

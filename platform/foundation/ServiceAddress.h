#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lx {

// The addresses of the outside services that settings name (servers, pages, verifiers, mail).
// An address names no service when it is empty, is not an absolute address with a host, or its
// host is a name reserved for examples and tests (RFC 2606: ".example", ".invalid", ".test",
// example.com, example.net, example.org and the names under them), which never reach a real
// host. Every source reads its address through from_setting and treats nothing as "not set":
// it asks nothing and says so, rather than failing as if the service did not answer.
// Thread-safe.
class ServiceAddress {
public:
    ServiceAddress() = delete;

    // The setting's address as written, or nothing when it names no service.
    static std::optional<std::string> from_setting(std::string_view key);
    // Whether an address names no service.
    static bool names_none(std::string_view address);
};

}  // namespace lx

#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lx {

// The one JSON reader of the platform. It is lenient the way the phone platform's reader is:
// any JSON value may stand at the top level (a bare string or number too), white space around
// it and a UTF-8 byte order mark in front of it are accepted. Text that is not JSON answers
// nothing; it never throws. Callers test the type of what they get.
class JsonReader {
public:
    static std::optional<nlohmann::json> parse(std::string_view text);
};

}  // namespace lx

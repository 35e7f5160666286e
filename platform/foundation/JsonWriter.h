#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace lx {

// Writes JSON text with the keys of every object in sorted order, on one line unless asked to
// indent. Quotes, backslashes and control characters are escaped; other characters stay UTF-8.
// Invalid UTF-8 inside a string is written as U+FFFD instead of failing.
class JsonWriter {
public:
    static std::string write(const nlohmann::json& value, bool pretty = false);
};

}  // namespace lx

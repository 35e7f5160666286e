#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonReader.h"

namespace lx {

// Reads strict JSON straight into nlohmann values, several times faster than nlohmann's own
// parser on the data files: text runs are copied whole instead of byte by byte. It takes only
// well-formed documents nested at most kMaxDepth deep and holding at most kMaxValues values,
// and stops reading at either bound. It answers nothing for anything else (a byte order mark,
// a number past 64 bits or out of a double's range, any error); JsonReader then asks
// nlohmann's parser, which decides. What it does read is exactly what nlohmann makes:
// non-negative integers unsigned, negative ones signed, a repeated key keeping its last value.
class JsonFastReader {
public:
    static constexpr int kMaxDepth = JsonReader::kMaxDepth;
    static constexpr std::size_t kMaxValues = JsonReader::kMaxValues;

    static std::optional<nlohmann::json> read(std::string_view text);

private:
    explicit JsonFastReader(std::string_view text)
        : p_(text.data()), end_(text.data() + text.size()) {}

    enum class Next { More, Closed, Bad };

    bool value(nlohmann::json& out, int depth);
    bool object(nlohmann::json& out, int depth);
    bool array(nlohmann::json& out, int depth);
    bool string(std::string& out);
    bool escape(std::string& out);
    bool hex4(char32_t& out);
    bool number(nlohmann::json& out);
    bool literal(std::string_view word);
    Next after_element(char close);
    bool take(char c);
    void skip_space();

    const char* p_;
    const char* end_;
    std::size_t values_ = 0;
};

}  // namespace lx

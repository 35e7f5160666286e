#include <algorithm>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "gamedata/WGenOrderJson.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/OrderedJsonWriter.h"

// The JSON reader on any text, and every writer on what it reads: each writer's text reads back
// to the same value, and every value it answers can be copied and walked. The reader's fast path
// must read exactly what nlohmann's parser reads.
namespace {

void check_reads_back(const std::string& text, const nlohmann::json& value) {
    auto again = lx::JsonReader::parse(text);
    LX_FUZZ_CHECK(again && *again == value);
}

// Whether nlohmann's parser finds the text's arrays and objects nested deeper than the reader's
// bound, or more values in it than the reader's bound.
bool past_bounds(const std::string& text) {
    int deepest = 0;
    std::size_t values = 0;
    nlohmann::json::parser_callback_t note = [&deepest, &values](
                                                 int depth, nlohmann::json::parse_event_t event,
                                                 nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start || event == Event::array_start)
            deepest = std::max(deepest, depth + 1);
        if (event == Event::object_start || event == Event::array_start || event == Event::value)
            ++values;
        return true;
    };
    const bool read = !nlohmann::json::parse(text, note, /*allow_exceptions=*/false).is_discarded();
    return read && (deepest > lx::JsonReader::kMaxDepth || values > lx::JsonReader::kMaxValues);
}

// Same value, and the same number types (unsigned, signed, float) throughout; nothing for text
// past the reader's bounds.
bool same_as_nlohmann(const std::string& text, const std::optional<nlohmann::json>& value) {
    const auto expected = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (expected.is_discarded() || past_bounds(text))
        return !value;
    return value && nlohmann::json::to_cbor(*value) == nlohmann::json::to_cbor(expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(lx::fuzz::as_text(data, size));
    auto value = lx::JsonReader::parse(text);
    LX_FUZZ_CHECK(same_as_nlohmann(text, value));
    if (!value)
        return 0;
    lx::fuzz::copy_and_walk(*value);
    check_reads_back(lx::JsonWriter::write(*value), *value);
    check_reads_back(lx::JsonWriter::write(*value, /*pretty=*/true), *value);
    check_reads_back(lx::OrderedJsonWriter::write(nlohmann::ordered_json(*value)), *value);
    if (value->is_object()) {
        WGenOrderJson post;
        for (const auto& [key, member] : value->items())
            post.add_object_key(member, key);
        check_reads_back(post.gen_order_json(), *value);
    }
    return 0;
}

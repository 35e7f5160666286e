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

// How deep nlohmann's parser finds the text's arrays and objects nested.
int nesting_depth(const std::string& text) {
    int deepest = 0;
    nlohmann::json::parser_callback_t note =
        [&deepest](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            if (event == nlohmann::json::parse_event_t::object_start ||
                event == nlohmann::json::parse_event_t::array_start)
                deepest = std::max(deepest, depth + 1);
            return true;
        };
    return nlohmann::json::parse(text, note, /*allow_exceptions=*/false).is_discarded() ? 0
                                                                                        : deepest;
}

// Same value, and the same number types (unsigned, signed, float) throughout; nothing for text
// nested deeper than the reader's bound.
bool same_as_nlohmann(const std::string& text, const std::optional<nlohmann::json>& value) {
    const auto expected = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (expected.is_discarded() || nesting_depth(text) > lx::JsonReader::kMaxDepth)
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

#include <nlohmann/json.hpp>

#include "app/data/WGenOrderJson.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/OrderedJsonWriter.h"

// The JSON reader on any text, and every writer on what it reads: each writer's text reads back
// to the same value.
namespace {

void check_reads_back(const std::string& text, const nlohmann::json& value) {
    auto again = lx::JsonReader::parse(text);
    LX_FUZZ_CHECK(again && *again == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = lx::JsonReader::parse(lx::fuzz::as_text(data, size));
    if (!value)
        return 0;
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

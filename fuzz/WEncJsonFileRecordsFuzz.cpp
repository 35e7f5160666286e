// The plain text of a downloaded data file and a configuration reply: the record rule that the
// data-file update and the loader share, and the configuration's form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "gamedata/WEncJsonFile.h"
#include "platform/foundation/JsonReader.h"
#include "services/OnlineConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto records = WEncJsonFile::records_in(text)) {
        if (records->empty() || records->size() > WEncJsonFile::max_records)
            __builtin_trap();
    }
    if (auto reply = lx::JsonReader::parse(text)) {
        lx::fuzz::copy_and_walk(*reply);
        OnlineConfigService::is_configuration(*reply);
    }
    return 0;
}

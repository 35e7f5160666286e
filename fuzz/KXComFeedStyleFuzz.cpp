#include <cstddef>
#include <cstdint>
#include <string>

#include "community/feeds/KXComFeedStyle.h"

// The structured-post reader on any post text, with the repair of cut texts, then the card
// measure of whatever it read: neither may fail, hang or read out of bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    KXComFeedStyle style(375, false);
    for (const std::string& candidate : {text, "json:" + text}) {
        if (auto dolm = KXComFeedStyle::get_dolm_feed(candidate))
            style.get_dolm_heigh(*dolm);
    }
    return 0;
}

// The official site's hero list file names this week's free heroes: read its ids as the hero
// manager does and map them to the loaded heroes. Every id is non-empty and every key found is a
// loaded hero's.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "gamedata/WHeroDataMng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto ids = WHeroDataMng::free_hero_ids(lx::fuzz::as_text(data, size));
    for (const auto& id : ids)
        LX_FUZZ_CHECK(!id.empty());
    auto& heroes = WHeroDataMng::shareInstance();
    const auto keys = heroes.keys_of_hero_ids(ids);
    LX_FUZZ_CHECK(keys.size() <= ids.size());
    for (const auto& key : keys)
        LX_FUZZ_CHECK(heroes.get_hero(key) != nullptr);
    return 0;
}

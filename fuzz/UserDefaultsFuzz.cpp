#include <string>

#include "fuzz/FuzzSupport.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

// A user-defaults file as found in the app home (a damaged one included), read by the typed
// reads and by the hero favourites, then written through and read back. The first line of the
// input is a value to store, the rest the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    std::string value(input.piece());
    auto& home = lx::fuzz::FuzzHome::shared();
    LX_FUZZ_CHECK(home.write(lx::UserDefaults::file_path(), input.rest()));
    home.reread();

    auto& defaults = lx::UserDefaults::standard();
    for (const char* key : {WHeroDataMng::fav_defaults_key, "kW_Local_Key_save_hero_version"}) {
        defaults.string(key);
        defaults.boolean(key);
        defaults.integer(key);
        defaults.number(key);
        defaults.object(key);
    }
    auto& heroes = WHeroDataMng::shareInstance();
    heroes.initPara();
    heroes.check_is_hero_fav("libai");

    defaults.set_string("fuzz", value);
    LX_FUZZ_CHECK(defaults.synchronize());
    home.reread();
    // Text that is not UTF-8 is stored with U+FFFD in place of the bad bytes.
    if (lx::Text::is_valid_utf8(value))
        LX_FUZZ_CHECK(defaults.string("fuzz") == value);
    return 0;
}

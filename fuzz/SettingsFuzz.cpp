#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"
#include "platform/location/LocationManager.h"

// A settings file as found in the app home: its texts override the built-in ones, and the
// addresses among them are parsed where they are used.
namespace {

const char* const address_keys[] = {"online_config_url", "official_site_url",  "news_site_url",
                                    "video_api_url",     "content_server_url", "baidu_ad_url"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& home = lx::fuzz::FuzzHome::shared();
    LX_FUZZ_CHECK(home.write(lx::Settings::file_path(), lx::fuzz::as_text(data, size)));
    auto& settings = lx::Settings::shared();
    settings.reset();
    for (const char* key : address_keys)
        lx::Url::parse(settings.string(key));
    settings.string("data_file_key");
    if (auto position = lx::LocationManager::parse_position(
            settings.string(lx::LocationManager::positionSetting))) {
        LX_FUZZ_CHECK(position->latitude >= -90 && position->latitude <= 90);
        LX_FUZZ_CHECK(position->longitude >= -180 && position->longitude <= 180);
    }
    return 0;
}

#include "platform/foundation/Settings.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"

namespace lx {

namespace {

// Every key the app reads, with its built-in default. The keys and secrets are this build's
// own; a deployment puts its real ones into settings.json. The news site, the video interface
// (and its client id) and the content server have no address here: the screens that read them
// say so until the settings file names a real host. The other hosts are placeholders under the
// reserved .example domain: nothing outside but the game's official site is reached unless the
// settings file says so.
// No configuration address means the configuration bundled with the app is the one read.
//
// | key                      | what                                    | format              |
// |--------------------------|-----------------------------------------|---------------------|
// | online_config_app_key    | online-configuration service app key    | 24 lowercase hex    |
// | online_config_url        | where the online configuration is read  | http(s) or empty    |
// | analytics_phone_app_key  | analytics key on a phone; community key | 24 lowercase hex    |
// | analytics_tablet_app_key | analytics key on a tablet               | 24 lowercase hex    |
// | community_app_secret     | community service app secret            | 32 lowercase hex    |
// | wechat_app_id            | WeChat app id                           | "wx" + 16 lc hex    |
// | wechat_app_secret        | WeChat app secret                       | 32 lowercase hex    |
// | wechat_page_url          | WeChat share page                       | empty               |
// | weibo_app_key            | Weibo single sign-on app key            | 10 decimal digits   |
// | weibo_app_secret         | Weibo app secret                        | 32 lowercase hex    |
// | weibo_redirect_url       | Weibo redirect: the app's store page    | https address       |
// | qq_app_id                | QQ app id                               | 10 decimal digits   |
// | qq_app_key               | QQ app key                              | 16 letters, digits  |
// | qq_page_url              | QQ share page of the vendor             | https address       |
// | video_client_id          | video open interface client id          | 16 lc hex or empty  |
// | data_file_key            | data-file key text (zero-padded to 16)  | 7 characters        |
// | data_file_iv             | data-file IV text                       | 16 characters       |
// | official_site_url        | the game's official site                | scheme://host       |
// | news_site_url            | the game-news site                      | scheme://host/empty |
// | video_api_url            | the video open interface                | scheme://host/empty |
// | content_server_url       | content server root (images, rank files) | scheme://host/empty |
// | baidu_ad_url             | Baidu banner ad address (none: no ads)  | http(s) address     |
// | qq_ad_url                | QQ banner ad address (none: no ads)     | http(s) address     |
// | app_store_url            | the app's store page, for ratings       | https address       |
// | device_location          | where the device is (LocationManager)   | "lat,lon" degrees   |
// | photo_library_access     | the photo library's authorisation       | see below           |
// | camera_access            | the camera's authorisation              | see below           |
//
// The two access values are "authorized", "denied", "restricted" or "not_determined"
// (AuthorizationStatus); anything else reads as "authorized".
const std::map<std::string, std::string, std::less<>>& built_in() {
    static const auto* values = new std::map<std::string, std::string, std::less<>>{
        {"online_config_app_key", "31bec872734117eb9eee1f9d"},
        {"online_config_url", ""},
        {"analytics_phone_app_key", "7f159e1542ae44ce81c1f807"},
        {"analytics_tablet_app_key", "99826ac74dcfda4e2d88c9c5"},
        {"community_app_secret", "94f1324a3614b3f1c2d9cc280dd8dd46"},
        {"wechat_app_id", "wx03b2ca1efda26fa5"},
        {"wechat_app_secret", "5e6d01c125d38a34fde99a5d94636412"},
        {"wechat_page_url", ""},
        {"weibo_app_key", "3859661557"},
        {"weibo_app_secret", "1d98f9677c6b956782ffb6c086f526bb"},
        {"weibo_redirect_url", "https://apps.lingxi.example/lingxi"},
        {"qq_app_id", "6339949384"},
        {"qq_app_key", "oTANN87Y11KOoBtT"},
        {"qq_page_url", "https://share.lingxi.example/"},
        {"video_client_id", ""},
        {"data_file_key", "SLhzqNj"},
        {"data_file_iv", "vBg0zJjifk2cY7jR"},
        {"official_site_url", "http://pvp.qq.com"},
        {"news_site_url", ""},
        {"video_api_url", ""},
        {"content_server_url", ""},
        {"baidu_ad_url", ""},
        {"qq_ad_url", ""},
        {"app_store_url", "https://apps.lingxi.example/lingxi"},
        {"device_location", "39.9087,116.3975"},
        {"photo_library_access", "authorized"},
        {"camera_access", "authorized"},
    };
    return *values;
}

}  // namespace

Settings& Settings::shared() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* settings = new Settings();
    return *settings;
}

std::filesystem::path Settings::file_path() {
    return AppPaths::home() / "settings.json";
}

void Settings::reload_if_home_changed() {
    uint64_t generation = AppPaths::home_generation();
    if (generation == loaded_generation_)
        return;
    loaded_generation_ = generation;
    file_values_.clear();
    auto text = FileSystem::read_file(file_path(), kMaxFileBytes);
    if (!text)
        return;
    auto parsed = JsonReader::parse(*text);
    if (!parsed || !parsed->is_object())
        return;
    for (const auto& [key, value] : parsed->items()) {
        if (value.is_string())
            file_values_[key] = value.get<std::string>();
    }
}

std::string Settings::string(std::string_view key) {
    std::lock_guard lock(mutex_);
    reload_if_home_changed();
    if (auto it = overrides_.find(key); it != overrides_.end())
        return it->second;
    if (auto it = file_values_.find(key); it != file_values_.end())
        return it->second;
    if (auto it = built_in().find(key); it != built_in().end())
        return it->second;
    return {};
}

void Settings::set(std::string_view key, std::string value) {
    std::lock_guard lock(mutex_);
    overrides_.insert_or_assign(std::string(key), std::move(value));
}

void Settings::reset() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
    loaded_generation_ = 0;
    reload_if_home_changed();
}

}  // namespace lx

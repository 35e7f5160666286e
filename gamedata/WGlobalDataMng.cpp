#include "gamedata/WGlobalDataMng.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "gamedata/WComFunc.h"
#include "gamedata/WEncJsonFile.h"
#include "gamedata/WSourceSetting.h"
#include "gamedata/WUIImage.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Folder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/SafeName.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "services/community/CommunityHttpApi.h"

namespace {

// The application's own version, the one "ios_data_support_min_ver" is compared with.
constexpr const char* app_version = "2.0.0";

constexpr const char* update_done_notification = "kW_notify_updata_done";
constexpr double update_notice_delay_seconds = 3;
constexpr double topic_wait_seconds = 1;
constexpr int topic_fetch_count = 30;
constexpr size_t min_data_url_length = 10;
// Data-file versions are dates ("20160721"), at most a date and time to the minute: a longer
// part is no real version and, stored, would count newer than every real one that follows.
constexpr size_t max_version_part_digits = 12;
// "ios_mobi_ads_cnt" names how many group keys to read; a count beyond this is the limit, so a
// huge one cannot keep the job reading keys that do not exist.
constexpr int64_t max_mobi_ad_groups = 200;

// Ad ids used when the configuration names none.
constexpr const char* built_in_baidu_key = "c3a1f07e";
constexpr const char* built_in_baidu_tag = "2417305";
constexpr const char* built_in_qq_key = "1105348921";
constexpr const char* built_in_qq_tag = "7060810349027163";

struct KindInfo {
    int kind;
    const char* file_prefix;
    const char* version_key;
    const char* url_key;
    const char* saved_key;
    const char* built_in_version;
};

constexpr KindInfo kinds[] = {
    {kWDataKindHero, "heroes", "ios_hero_version", "ios_hero_data_url",
     "kW_Local_Key_save_hero_version", "20160721"},
    {kWDataKindItem, "items", "ios_item_version", "ios_item_data_url",
     "kW_Local_Key_save_item_version", "20160628"},
    {kWDataKindPrice, "price", "", "", "", ""},
    {kWDataKindRune, "runes", "ios_rune_version", "ios_rune_data_url",
     "kW_Local_Key_save_rune_version", "20160328"},
};

const KindInfo* kind_info(int kind) {
    for (const auto& info : kinds) {
        if (info.kind == kind)
            return &info;
    }
    return nullptr;
}

bool is_switched_on(const std::optional<std::string>& value) {
    return value && lx::Text::equals_case_insensitive(safe_html_to_text(value), "YES");
}

// A configuration value holding a JSON object, else nothing.
std::optional<nlohmann::json> conf_object(std::string_view key) {
    auto value = WComFunc::tavlo_conf_json(key);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

// Decoded as the image lookup will decode it: a name from anyone's post may lead to a bomb.
bool is_image(std::string_view bytes) {
    return WUIImage::decode_downloaded(
               std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) != nullptr;
}

std::string local_time_stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

WGlobalDataMng& WGlobalDataMng::shareInstance() {
    // A function-local static is created once, under the runtime's own lock.
    static WGlobalDataMng* instance = new WGlobalDataMng();
    return *instance;
}

WGlobalDataMng::WGlobalDataMng() {
    initPara();
}

void WGlobalDataMng::initPara() {
    force_reload_hero_ = false;
    force_reload_item_ = false;
    force_reload_price_ = false;
    force_reload_rune_ = false;
    v_self_ = app_version;
    {
        std::lock_guard lock(lock_array_load_task_);
        array_load_task_.clear();
        update_asset_url_prefix_.reset();
    }
    {
        std::lock_guard lock(ad_mutex_);
        ad_settings_ = {};
        ad_type_counter_ = 1;
        is_show_mobi_ads_ = false;
        array_mobi_ads_.clear();
        show_mobi_ads_cnt_ = 0;
    }
    std::lock_guard lock(lock_feed_);
    dic_topic_x_.clear();
}

// --- Shell ---

void WGlobalDataMng::setup_tabbar(const std::shared_ptr<WTabBarHost>& shell) {
    tabbar_controller_ = shell;
}

void WGlobalDataMng::setup_app_delegate(const std::shared_ptr<WAppScreens>& delegate) {
    g_app_delegate_ = delegate;
}

std::shared_ptr<WAppScreens> WGlobalDataMng::get_app_delegate() const {
    return g_app_delegate_.lock();
}

void WGlobalDataMng::set_tabbar_hide(bool hidden) {
    if (auto shell = tabbar_controller_.lock())
        shell->set_tab_bar_hidden(hidden);
}

bool WGlobalDataMng::is_main_vc(const lx::ViewController* controller) const {
    auto shell = tabbar_controller_.lock();
    return shell && controller && shell->is_tab_root(controller);
}

// --- Newer versions of the application ---

int WGlobalDataMng::check_a_v() const {
    return 1003;
}

void WGlobalDataMng::test_cmp_v() const {
    WComFunc::comp_v_v2("10.8.8", "10.8.8");
}

std::optional<nlohmann::json> WGlobalDataMng::get_notify_info() const {
    return WComFunc::tavlo_conf_json("update_list_info");
}

void WGlobalDataMng::set_ingore_v() {
    if (!v_KX_max_ || v_KX_max_->empty())
        return;
    auto& defaults = lx::UserDefaults::standard();
    defaults.set_string(get_ingore_v_key(*v_KX_max_), "kW_default_Local_save_value");
    defaults.synchronize();
}

std::string WGlobalDataMng::get_ingore_v_key(std::string_view version) {
    return "kW_Local_Key_Ingor_v-" + std::string(version);
}

// --- Ads ---

// The community's topics are fetched by the first topic lookup, not here: the fetch opens the
// community store, which a launch that never reaches the community should not pay for.
void WGlobalDataMng::init_KX_import_para() {
    _init_KX_ad_info();
    _init_self_ads_conf_from_KX();
}

void WGlobalDataMng::_init_KX_ad_info() {
    AdSettings settings;
    settings.show_baidu = WComFunc::tavlo_conf("ios_show_baidu_ad");
    settings.baidu_info = conf_object("ios_ad_baidu_key");
    settings.show_qq = WComFunc::tavlo_conf("ios_show_qq_ad");
    settings.qq_info = conf_object("ios_ad_qq_key");
    std::lock_guard lock(ad_mutex_);
    ad_settings_ = std::move(settings);
}

WGlobalDataMng::AdSettings WGlobalDataMng::ad_settings() {
    std::lock_guard lock(ad_mutex_);
    return ad_settings_;
}

int WGlobalDataMng::show_ad_type() {
    AdSettings settings = ad_settings();
    auto blank = [](const std::optional<std::string>& value) { return !value || value->empty(); };
    if (blank(settings.show_baidu) || blank(settings.show_qq)) {
        _init_KX_ad_info();
        settings = ad_settings();
    }
    bool baidu = is_switched_on(settings.show_baidu);
    bool qq = is_switched_on(settings.show_qq);
    if (!baidu && !qq)
        return 0;
    if (!(baidu && qq))
        return baidu ? 1 : 2;
    std::lock_guard lock(ad_mutex_);
    ++ad_type_counter_;
    return ad_type_counter_ % 2 == 0 ? 1 : 2;
}

std::string WGlobalDataMng::ad_id(bool baidu, const char* entry, const char* fallback) {
    AdSettings settings = ad_settings();
    const auto& info = baidu ? settings.baidu_info : settings.qq_info;
    auto value = info ? lx::Record::string(*info, entry) : std::nullopt;
    return value && !value->empty() ? *value : fallback;
}

std::string WGlobalDataMng::get_baidu_key() {
    return ad_id(true, "key", built_in_baidu_key);
}

std::string WGlobalDataMng::get_baidu_tag() {
    return ad_id(true, "tag", built_in_baidu_tag);
}

std::string WGlobalDataMng::get_qq_key() {
    return ad_id(false, "key", built_in_qq_key);
}

std::string WGlobalDataMng::get_qq_tag() {
    return ad_id(false, "tag", built_in_qq_tag);
}

void WGlobalDataMng::_init_self_ads_conf_from_KX() {
    bool show = WComFunc::tavlo_conf("ios_show_mobi_ad") == "YES";
    int64_t groups =
        std::min(lx::Text::leading_integer64(WComFunc::tavlo_conf("ios_mobi_ads_cnt").value_or("")),
                 max_mobi_ad_groups);
    std::vector<nlohmann::json> ads;
    for (int64_t i = 1; i <= groups; ++i) {
        auto group = WComFunc::tavlo_conf_json("ios_mobi_ads_" + std::to_string(i));
        if (!group || !group->is_array())
            continue;
        for (auto& ad : *group)
            ads.push_back(std::move(ad));
    }
    std::lock_guard lock(ad_mutex_);
    is_show_mobi_ads_ = show;
    // Each reading replaces the list: a second reading must not hand out the first one's ads.
    array_mobi_ads_ = std::move(ads);
}

std::optional<nlohmann::json> WGlobalDataMng::get_mobi_ad_info() {
    std::lock_guard lock(ad_mutex_);
    if (!is_show_mobi_ads_ || array_mobi_ads_.empty())
        return std::nullopt;
    int64_t count = show_mobi_ads_cnt_++;
    return array_mobi_ads_[static_cast<size_t>(count) % array_mobi_ads_.size()];
}

// --- Topics ---

void WGlobalDataMng::set_topic_reply_wait(double seconds) {
    topic_reply_wait_seconds_ = seconds;
}

std::optional<nlohmann::json> WGlobalDataMng::cached_topic(const std::string& topic_id) {
    std::lock_guard lock(lock_feed_);
    auto it = dic_topic_x_.find(topic_id);
    if (it == dic_topic_x_.end())
        return std::nullopt;
    return it->second;
}

std::optional<nlohmann::json> WGlobalDataMng::get_topic_by_id(
    const std::optional<std::string>& topic_id) {
    if (!topic_id)
        return std::nullopt;
    if (auto topic = cached_topic(*topic_id))
        return topic;
    _get_topics_from_srv();
    lx::ThreadPool::BlockingScope waiting;
    std::this_thread::sleep_for(std::chrono::duration<double>(topic_wait_seconds));
    return cached_topic(*topic_id);
}

void WGlobalDataMng::find_topic_by_id(const std::string& topic_id, TopicAnswer done) {
    fill_topics([this, topic_id, done = std::move(done)] {
        lx::main_async([this, topic_id, done] { done(cached_topic(topic_id)); });
    });
}

void WGlobalDataMng::_get_topics_from_srv() {
    fill_topics([] {});
}

void WGlobalDataMng::fill_topics(std::function<void()> landed) {
    bool known = false;
    {
        std::lock_guard lock(lock_feed_);
        known = !dic_topic_x_.empty();
    }
    if (known) {
        landed();
        return;
    }
    lx::DispatchQueue::blocking()->async([this, landed = std::move(landed)] {
        // One fetch at a time: a later job waits here until the reply before it was handled,
        // but only so long, so that one lost reply cannot hold up every later fetch. Only a
        // fetch that took its turn gives it back, so the count never grows past one.
        const bool took_turn = semp_feed_.wait_for(topic_reply_wait_seconds_.load());
        CommunityHttpApi::allTopics(
            topic_fetch_count, [this, took_turn, landed](const nlohmann::json& reply, int,
                                                         const std::optional<lx::Error>& error) {
                {
                    std::lock_guard lock(lock_feed_);
                    const nlohmann::json* items = lx::Record::array(reply, "items");
                    if (!error && dic_topic_x_.empty() && items) {
                        for (const auto& item : *items) {
                            if (auto id = lx::Record::string(item, "id"))
                                dic_topic_x_[*id] = item;
                        }
                    }
                }
                if (took_turn)
                    semp_feed_.signal();
                landed();
            });
    });
}

// --- Data files ---

std::filesystem::path WGlobalDataMng::get_assets_path() {
    return lx::AppPaths::resource_dir() / "assets";
}

std::filesystem::path WGlobalDataMng::get_update_assets_path() {
    return lx::AppPaths::documents() / "update_data" / "Resource" / "assets";
}

std::filesystem::path WGlobalDataMng::get_update_assets_image_path() {
    return get_update_assets_path() / "img";
}

std::filesystem::path WGlobalDataMng::get_update_assets_json_path() {
    return get_update_assets_path() / "json";
}

std::optional<std::filesystem::path> WGlobalDataMng::get_save_file_path_ver(
    int kind,
    std::string_view version) {
    const KindInfo* info = kind_info(kind);
    if (!info || !is_safe_version(version))
        return std::nullopt;
    return get_update_assets_json_path() /
           (std::string(info->file_prefix) + "_" + std::string(version) + ".json");
}

std::string WGlobalDataMng::built_in_version(int kind) {
    const KindInfo* info = kind_info(kind);
    return info ? info->built_in_version : "";
}

std::string WGlobalDataMng::saved_version_key(int kind) {
    const KindInfo* info = kind_info(kind);
    return info ? info->saved_key : "";
}

bool WGlobalDataMng::is_safe_version(std::string_view version) {
    if (version.empty() || version.size() > 64)
        return false;
    for (const auto& part : lx::Text::split(version, ".")) {
        if (part.empty() || part.size() > max_version_part_digits ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    }
    return true;
}

bool WGlobalDataMng::is_safe_image_name(std::string_view name) {
    return lx::SafeName::is_safe(name);
}

std::optional<std::string> WGlobalDataMng::get_real_file_content(
    const std::filesystem::path& path) {
    auto cipher = lx::FileSystem::read_file(path, max_data_file_bytes);
    if (!cipher)
        return std::nullopt;
    return WEncJsonFile::decrypt(*cipher);
}

void WGlobalDataMng::clean_update_files() {
    lx::FileSystem::remove_stale_temp_files(get_update_assets_image_path());
    for (int kind : {kWDataKindHero, kWDataKindItem, kWDataKindRune}) {
        if (auto saved = lx::UserDefaults::standard().string(saved_version_key(kind)))
            remove_superseded_data_files(kind, *saved);
    }
    lx::FileSystem::remove_stale_temp_files(get_update_assets_json_path());
}

void WGlobalDataMng::remove_superseded_data_files(int kind, std::string_view loaded_version) {
    const KindInfo* info = kind_info(kind);
    if (!info || !is_safe_version(loaded_version))
        return;
    // The folder as it stands at its name: through a link there, nothing is removed.
    const lx::Folder folder = lx::Folder::open(get_update_assets_json_path());
    const std::string prefix = std::string(info->file_prefix) + "_";
    constexpr std::string_view suffix = ".json";
    for (const auto& name : folder.names()) {
        if (!name.starts_with(prefix) || !name.ends_with(suffix))
            continue;
        std::string version =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (is_safe_version(version) &&
            WComFunc::comp_v_v2(version, std::string(loaded_version)) < 0)
            folder.remove_file(name);
    }
    lx::FileSystem::remove_stale_temp_files(get_update_assets_json_path());
}

bool WGlobalDataMng::write_file_path(std::string_view data, const std::filesystem::path& path) {
    return WComFunc::write_data_to_file_path(data, path.string());
}

std::optional<std::string> WGlobalDataMng::_download_data_file(const std::string& url) {
    return WComFunc::download_data_from_url(url, max_data_file_bytes);
}

void WGlobalDataMng::check_data_update() {
    auto min_version = WComFunc::tavlo_conf("ios_data_support_min_ver");
    if (WComFunc::comp_v_v2(min_version, v_self_) == 1)
        return;
    bool any = false;
    for (int kind : {kWDataKindHero, kWDataKindItem, kWDataKindRune}) {
        // A check only raises flags: one that a data manager has not consumed yet stays set.
        if (_do_update_net_data(kind)) {
            force_reload_flag(kind)->store(true);
            any = true;
        }
    }
    if (any) {
        lx::after(update_notice_delay_seconds, lx::DispatchQueue::global(),
                  [] { lx::NotificationCenter::default_center().post(update_done_notification); });
    }
}

bool WGlobalDataMng::_do_update_net_data(int kind) {
    if (kind != kWDataKindHero && kind != kWDataKindItem && kind != kWDataKindRune)
        return false;
    const KindInfo* info = kind_info(kind);
    auto remote = WComFunc::tavlo_conf(info->version_key);
    if (!remote || !is_safe_version(*remote))
        return false;
    if (WComFunc::comp_v_v2(remote, std::string(info->built_in_version)) != 1)
        return false;
    auto& defaults = lx::UserDefaults::standard();
    // A saved version that names no file (an older build kept any text) holds nothing back.
    if (auto saved = defaults.string(info->saved_key);
        saved && is_safe_version(*saved) && WComFunc::comp_v_v2(remote, saved) != 1)
        return false;
    auto url = WComFunc::tavlo_conf(info->url_key);
    if (!url || url->size() < min_data_url_length)
        return false;
    auto body = _download_data_file(*url);
    // Only a file that decrypts to records is kept: a broken one would otherwise be stored
    // with its version and hold back every later file of the same version.
    if (!body || !WEncJsonFile::holds_records(*body))
        return false;
    auto path = get_save_file_path_ver(kind, *remote);
    if (!path || !write_file_path(*body, *path))
        return false;
    defaults.set_string(info->saved_key, *remote);
    defaults.synchronize();
    return true;
}

std::atomic<bool>* WGlobalDataMng::force_reload_flag(int kind) {
    switch (kind) {
        case kWDataKindHero:
            return &force_reload_hero_;
        case kWDataKindItem:
            return &force_reload_item_;
        case kWDataKindPrice:
            return &force_reload_price_;
        case kWDataKindRune:
            return &force_reload_rune_;
        default:
            return nullptr;
    }
}

bool WGlobalDataMng::take_force_reload(int kind) {
    std::atomic<bool>* flag = force_reload_flag(kind);
    return flag && flag->exchange(false);
}

// --- Game images ---

void WGlobalDataMng::add_load_task_update_asset_image(const std::optional<std::string>& name) {
    if (!name || name->empty() || !is_safe_image_name(*name))
        return;
    {
        // Deciding here rather than in the job costs a short lock and makes two requests in a
        // row certain to download once.
        std::lock_guard lock(lock_array_load_task_);
        bool queued = std::any_of(array_load_task_.begin(), array_load_task_.end(),
                                  [&](const std::string& other) {
                                      return lx::Text::equals_case_insensitive(other, *name);
                                  });
        if (queued)
            return;
        array_load_task_.push_back(*name);
    }
    lx::DispatchQueue::blocking()->async(
        [this, name = *name] { down_load_update_asset_image(name); });
}

void WGlobalDataMng::down_load_update_asset_image(const std::string& name) {
    if (!is_safe_image_name(name))
        return;
    std::optional<std::string> prefix;
    {
        std::lock_guard lock(lock_array_load_task_);
        if (!update_asset_url_prefix_) {
            // An empty prefix (the bundled value) is no prefix: it is read again next time.
            update_asset_url_prefix_ = WComFunc::tavlo_conf("ios_update_asset_url_prefix_v2");
            if (update_asset_url_prefix_ && update_asset_url_prefix_->empty())
                update_asset_url_prefix_.reset();
        }
        prefix = update_asset_url_prefix_;
    }
    // Without a prefix the content server holds the images; while it is not set, nothing is
    // asked.
    auto base = prefix ? prefix : WSourceSetting::address(WSourceSetting::kContentServer);
    if (!base)
        return;
    auto body = WComFunc::download_data_from_url(
        lx::Url::join(*base, lx::Url::percent_encode(name)), max_asset_image_bytes);
    // The image lookup reads whatever is stored here as the picture for the name, for good.
    if (body && is_image(*body))
        write_file_path(*body, get_update_assets_image_path() / name);
}

// --- Developer writer ---

void WGlobalDataMng::do_enc_file(const std::string& name) {
    auto plain =
        lx::FileSystem::read_file(get_assets_path() / "src_json" / name, max_data_file_bytes);
    if (!plain)
        return;
    auto cipher = WEncJsonFile::encrypt(*plain);
    if (!cipher)
        return;
    write_file_path(
        *cipher, get_update_assets_path() / "DOLM" / ("dolm_" + name + "_" + local_time_stamp()));
}

void WGlobalDataMng::do_enc() {
    for (const char* name : {"heroes.json", "items.json", "runes.json"})
        do_enc_file(name);
}

#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "gamedata/WTabBarHost.h"
#include "platform/dispatch/Semaphore.h"

class WAppScreens;

namespace lx {
class ViewController;
}

// The kinds of data file. Prices have a file name but never take part in an update.
enum WDataKind : int {
    kWDataKindHero = 1,
    kWDataKindItem = 2,
    kWDataKindPrice = 3,
    kWDataKindRune = 4,
};

// The app-wide state: the shell and the delegate, the ad settings and self-served ads of the
// online configuration, the community's topics by id, and the data-file machinery (paths,
// decryption, update from the addresses the configuration announces, the game-image download
// queue). Every member is safe to use from any thread.
class WGlobalDataMng {
public:
    static WGlobalDataMng& shareInstance();

    // Back to the state of a fresh launch: flags clear, no ads, no topics, no queued images.
    void initPara();

    // The shell and the delegate are held weakly; both live for the whole run. The delegate
    // makes the screens that the layers below the application's root cannot (WAppScreens).
    void setup_tabbar(const std::shared_ptr<WTabBarHost>& shell);
    void setup_app_delegate(const std::shared_ptr<WAppScreens>& delegate);
    std::shared_ptr<WAppScreens> get_app_delegate() const;
    void set_tabbar_hide(bool hidden);
    bool is_main_vc(const lx::ViewController* controller) const;

    // The application's version.
    const std::string& v_self() const { return v_self_; }

    // --- Newer versions of the application ---
    // Nothing in the application calls these yet; kept for a notice of a newer application
    // that the user can choose to skip.

    // The version check's answer, always 1003.
    int check_a_v() const;
    // Compares the version "10.8.8" with itself, keeping no answer.
    void test_cmp_v() const;
    // The JSON reading of the configuration's "update_list_info", of whatever type; nothing when
    // it is missing or not JSON.
    std::optional<nlohmann::json> get_notify_info() const;
    // Marks the newest announced version as skipped in the user defaults (under
    // get_ingore_v_key of it). No configuration names that version yet, so nothing is stored.
    void set_ingore_v();
    // "kW_Local_Key_Ingor_v-<version>".
    static std::string get_ingore_v_key(std::string_view version);

    // --- Online configuration: ads and topics ---

    // The configuration arrived: ad settings and self-served ads. The community's topics are
    // fetched by the first topic lookup, while none are known (find_topic_by_id), not here.
    void init_KX_import_para();
    // 0 no banner, 1 the Baidu banner, 2 the QQ banner; with both networks on they alternate,
    // Baidu first.
    int show_ad_type();
    std::string get_baidu_key();
    std::string get_baidu_tag();
    std::string get_qq_key();
    std::string get_qq_tag();
    // The self-served ads in turn, cycling through the list; nothing when they are off or none
    // are configured.
    std::optional<nlohmann::json> get_mobi_ad_info();

    // The topic dictionary ({"id", "name", ...}) of the community topic with the id. A miss starts
    // a fetch (when the cache is empty) and blocks the calling thread for a second before looking
    // again. The screens look topics up with find_topic_by_id instead, which never blocks.
    std::optional<nlohmann::json> get_topic_by_id(const std::optional<std::string>& topic_id);
    // The same lookup for the main thread, answered on a later turn of the main queue: from the
    // cache when it holds topics, else once the fetch it starts has been answered. Nothing when
    // the fetch failed (the next lookup fetches again) or brought no topic with the id.
    using TopicAnswer = std::function<void(std::optional<nlohmann::json> topic)>;
    void find_topic_by_id(const std::string& topic_id, TopicAnswer done);
    // Starts a fetch of the community's topics on the blocking pool unless they are known; one
    // fetch waits for the reply before it.
    void _get_topics_from_srv();
    // How long a fetch waits for the reply of the fetch before it (20 s, twice the request
    // time-out) before going ahead on its own.
    void set_topic_reply_wait(double seconds);

    // --- Data files ---

    static std::filesystem::path get_assets_path();
    static std::filesystem::path get_update_assets_path();
    static std::filesystem::path get_update_assets_image_path();
    static std::filesystem::path get_update_assets_json_path();
    // The downloaded file of a kind and version; nothing for another kind or for a version that
    // is not digits and dots.
    static std::optional<std::filesystem::path> get_save_file_path_ver(int kind,
                                                                       std::string_view version);
    // The built-in version of a kind ("" for prices).
    static std::string built_in_version(int kind);
    // The user-defaults key under which a kind's downloaded version is kept ("" for prices).
    static std::string saved_version_key(int kind);

    // The decrypted text of a data file, or nothing when it is missing, does not decrypt or is
    // not UTF-8.
    static std::optional<std::string> get_real_file_content(const std::filesystem::path& path);
    static bool write_file_path(std::string_view data, const std::filesystem::path& path);
    static std::optional<std::string> _download_data_file(const std::string& url);

    // The largest game image stored: an icon or a skin picture is far smaller.
    static constexpr size_t max_asset_image_bytes = 2 * 1024 * 1024;
    // The largest data file downloaded: the heroes' file, the largest, is about 150 KB.
    static constexpr size_t max_data_file_bytes = 4 * 1024 * 1024;

    // A version of digits and dots (no empty part, none over 12 digits), the only form that may
    // name a file.
    static bool is_safe_version(std::string_view version);
    // A game-image file name that may name a file and travel in an address.
    static bool is_safe_image_name(std::string_view name);

    // Leftovers of earlier runs, cleaned at launch off the main thread: temporary files of
    // writes cut short in the update folders, and each kind's downloaded files older than its
    // saved version.
    static void clean_update_files();
    // After a kind's downloaded file of `loaded_version` was loaded: removes that kind's older
    // downloaded files and cut-short writes beside them.
    static void remove_superseded_data_files(int kind, std::string_view loaded_version);

    // Downloads every data file the configuration announces newer than what the app has; runs
    // on the blocking lane, waiting through the downloads. A kind it stored gets its reload flag
    // set; "kW_notify_updata_done" follows 3 seconds later when any was stored.
    void check_data_update();
    bool _do_update_net_data(int kind);

    // Set by an update that stored a newer file; the data managers read and clear them.
    bool is_need_force_reload_hero() const { return force_reload_hero_; }
    bool is_need_force_reload_item() const { return force_reload_item_; }
    bool is_need_force_reload_price() const { return force_reload_price_; }
    bool is_need_force_reload_rune() const { return force_reload_rune_; }
    void set_is_need_force_reload_hero(bool value) { force_reload_hero_ = value; }
    void set_is_need_force_reload_item(bool value) { force_reload_item_ = value; }
    void set_is_need_force_reload_price(bool value) { force_reload_price_ = value; }
    void set_is_need_force_reload_rune(bool value) { force_reload_rune_ = value; }
    // Reads and clears a kind's flag in one step, so an update landing in between is not lost.
    bool take_force_reload(int kind);

    // Queues a game image for download on the blocking lane, once per run whatever the letter
    // case; names outside the safe set are refused. Only a body of at most
    // max_asset_image_bytes that decodes as a game image (WUIImage::decode_downloaded) is
    // stored.
    void add_load_task_update_asset_image(const std::optional<std::string>& name);
    void down_load_update_asset_image(const std::string& name);

    // The developer writer: encrypts "src_json/<name>" of the built-in assets into the update
    // folder's "DOLM" folder, stamped with the local time.
    static void do_enc_file(const std::string& name);
    static void do_enc();

private:
    WGlobalDataMng();

    struct AdSettings {
        std::optional<std::string> show_baidu;
        std::optional<nlohmann::json> baidu_info;
        std::optional<std::string> show_qq;
        std::optional<nlohmann::json> qq_info;
    };

    void _init_KX_ad_info();
    void _init_self_ads_conf_from_KX();
    AdSettings ad_settings();
    std::string ad_id(bool baidu, const char* entry, const char* fallback);
    std::atomic<bool>* force_reload_flag(int kind);
    std::optional<nlohmann::json> cached_topic(const std::string& topic_id);
    // _get_topics_from_srv, then `landed` on any thread: once the fetch's reply was handled, or at
    // once when the cache already holds topics.
    void fill_topics(std::function<void()> landed);

    std::weak_ptr<WTabBarHost> tabbar_controller_;
    std::weak_ptr<WAppScreens> g_app_delegate_;
    std::string v_self_;
    // The newest application version announced; no configuration key sets it yet.
    std::optional<std::string> v_KX_max_;

    std::mutex ad_mutex_;
    AdSettings ad_settings_;
    int32_t ad_type_counter_ = 1;
    bool is_show_mobi_ads_ = false;
    std::vector<nlohmann::json> array_mobi_ads_;
    int64_t show_mobi_ads_cnt_ = 0;

    std::mutex lock_feed_;
    std::map<std::string, nlohmann::json> dic_topic_x_;
    lx::Semaphore semp_feed_{1};
    std::atomic<double> topic_reply_wait_seconds_{20};

    std::atomic<bool> force_reload_hero_{false};
    std::atomic<bool> force_reload_item_{false};
    std::atomic<bool> force_reload_price_{false};
    std::atomic<bool> force_reload_rune_{false};

    std::mutex lock_array_load_task_;
    std::vector<std::string> array_load_task_;
    std::optional<std::string> update_asset_url_prefix_;
};

#pragma once

#include <memory>
#include <string>

#include "gamedata/WAppScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Device.h"

namespace lx {
class DispatchQueue;
class Label;
class Window;
}  // namespace lx

// Brings the app up: the window with the tab shell as its root, the hand-over of both to the
// app-wide state, the registration of the outside services (keys from the settings), and the
// background jobs that run whenever the online configuration arrives. It also shows the short
// banners across the top of the window (a local notification received while running, the
// notice that data files were updated) and hands the addresses the app is opened with to the
// sharing client and the community's login gate.
class AppDelegate : public lx::ApplicationDelegate,
                    public WAppScreens,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr const char* update_done_notification = "kW_notify_updata_done";
    static constexpr const char* update_done_text = "王者荣耀数据更新完成,请在数据首页下拉刷新";
    static constexpr int kBannerTag = 318988;
    static constexpr double kBannerHeight = 20;
    static constexpr double kUpdateBannerSeconds = 5;
    static constexpr double kLocalNotificationBannerSeconds = 3;

    // The launch's clean-up of the update folders and the configuration jobs (they download)
    // run on `job_queue`: the blocking lane, unless a test wants to wait for them on a serial one.
    explicit AppDelegate(std::shared_ptr<lx::DispatchQueue> job_queue = nullptr);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    const std::shared_ptr<lx::Window>& window() const { return window_; }

    bool did_finish_launching(lx::Application& application) override;
    bool open_url(lx::Application& application,
                  const std::string& url,
                  const std::string& source_application) override;
    void did_receive_local_notification(lx::Application& application,
                                        const lx::LocalNotification& notification) override;

    std::shared_ptr<lx::ViewController> make_settings_screen() override;
    std::shared_ptr<lx::ViewController> make_hero_posts_screen(WHeroDataMng::Record hero) override;
    std::shared_ptr<lx::ViewController> make_hero_detail_screen(WHeroDataMng::Record hero) override;
    std::shared_ptr<lx::ViewController> make_item_detail_screen(WItemDataMng::Record item) override;
    std::shared_ptr<lx::ViewController> make_rune_detail_screen(WRuneDataMng::Record rune) override;
    void after_login(const std::shared_ptr<lx::ViewController>& presenting,
                     std::function<void()> then) override;

    // The setting that holds the analytics app key on a device of the idiom.
    static const char* analytics_key_setting(lx::UserInterfaceIdiom idiom);

private:
    void cancal_local_notify(lx::Application& application);
    void add_notify();
    void do_regist_sdks(lx::Application& application);
    void notify_KXOnlincfgOK();
    void notify_update_data_done();
    // A black strip across the top of the window with the text, gone after `seconds`.
    void show_top_banner(const std::string& text, double font_size, double seconds);

    std::shared_ptr<lx::DispatchQueue> job_queue_;
    std::shared_ptr<lx::Window> window_;
    lx::NotificationCenter::Token update_done_token_ = 0;
    lx::NotificationCenter::Token online_config_token_ = 0;
};

/*
 * Drives the app's launch: did_finish_launching cancels pending local notifications, subscribes to
 * the update-done notice, builds the window around a WTabBarController, hands the shell and a
 * shared pointer to itself to WGlobalDataMng, then registers the outside services. When the online
 * configuration arrives, two data jobs go onto job_queue_, and the update-done notice later raises
 * a banner on the main queue. Observers capture weak pointers, so a pending notice never keeps the
 * delegate alive, and their tokens are removed in the destructor. The delegate must already be
 * owned by a std::shared_ptr when launch runs.
 */
#include "app/AppDelegate.h"

#include "app/WSettingViewController.h"
#include "app/WTabBarController.h"
#include "appfeeds/WOneHeroFeedViewController.h"
#include "community/feeds/KXCommunity.h"
#include "community/foundation/KXComLoginManager.h"
#include "datascreens/WDetailOpening.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WGlobalDataMng.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "services/AnalyticsService.h"
#include "services/OnlineConfigService.h"
#include "services/SocialShareService.h"
#include "toolkit/WBaseViewController.h"

namespace {

constexpr double local_notification_font_size = 13;
constexpr double update_banner_font_size = 15;

std::string setting(const char* key) {
    return lx::Settings::shared().string(key);
}

}  // namespace

// A null queue falls back to the blocking lane, so job_queue_ is never null afterwards and the
// async calls below need no check.
AppDelegate::AppDelegate(std::shared_ptr<lx::DispatchQueue> job_queue)
    : job_queue_(job_queue ? std::move(job_queue) : lx::DispatchQueue::blocking()) {}

// A token of 0 means that observer was never added (launch did not run), so only registered
// observers are removed.
AppDelegate::~AppDelegate() {
    auto& center = lx::NotificationCenter::default_center();
    if (update_done_token_)
        center.remove_observer(update_done_token_);
    if (online_config_token_)
        center.remove_observer(online_config_token_);
}

const char* AppDelegate::analytics_key_setting(lx::UserInterfaceIdiom idiom) {
    return idiom == lx::UserInterfaceIdiom::Pad ? "analytics_tablet_app_key"
                                                : "analytics_phone_app_key";
}

bool AppDelegate::did_finish_launching(lx::Application& application) {
    cancal_local_notify(application);
    // The observer is in place before any data job can start, since those start only once
    // do_regist_sdks has received the online configuration, so their notice is not missed.
    add_notify();

    window_ = lx::View::make<lx::Window>(lx::Screen::bounds());
    window_->set_background_color(lx::Color::white());
    application.set_status_bar_hidden(true, false);

    auto shell = std::make_shared<WTabBarController>();
    auto& global = WGlobalDataMng::shareInstance();
    global.setup_tabbar(shell);
    application.set_status_bar_hidden(true, true);
    window_->set_root_view_controller(shell);
    // shared_from_this throws std::bad_weak_ptr unless a std::shared_ptr already owns this
    // delegate.
    global.setup_app_delegate(shared_from_this());
    window_->make_key_and_visible();
    // Clearing the update folders is file work, so it runs on job_queue_ and the window shows
    // without waiting for it.
    job_queue_->async([] { WGlobalDataMng::clean_update_files(); });

    do_regist_sdks(application);
    return true;
}

void AppDelegate::cancal_local_notify(lx::Application& application) {
    application.cancel_all_local_notifications();
}

void AppDelegate::add_notify() {
    // Posted from a background queue: the banner is built on the main queue.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    update_done_token_ = lx::NotificationCenter::default_center().add_observer(
        update_done_notification, [weak](const lx::Notification&) {
            // The observer may be called on the posting thread; the banner touches views, so the
            // work is re-posted to the main queue, and the delegate is locked again there in case
            // it was destroyed in between.
            lx::main_async([weak] {
                if (auto self = weak.lock())
                    self->notify_update_data_done();
            });
        });
}

void AppDelegate::do_regist_sdks(lx::Application& application) {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The observer is added before refresh is called, so a configuration that finishes during
    // refresh still triggers notify_KXOnlincfgOK.
    online_config_token_ = lx::NotificationCenter::default_center().add_observer(
        OnlineConfigService::did_finish_notification, [weak](const lx::Notification&) {
            if (auto self = weak.lock())
                self->notify_KXOnlincfgOK();
        });
    OnlineConfigService::shared().refresh(setting("online_config_app_key"));

    // On a pad the tablet analytics key is read, on any other idiom the phone key.
    AnalyticsService::shared().start(setting(analytics_key_setting(application.idiom())));

    // The community always receives the phone analytics key, whatever the idiom.
    KXCommunity::setAppKey_withAppSecret(setting("analytics_phone_app_key"),
                                         setting("community_app_secret"));

    auto& share = SocialShareService::shared();
    share.register_wechat(setting("wechat_app_id"), setting("wechat_app_secret"),
                          setting("wechat_page_url"));
    share.register_weibo_sso(setting("weibo_app_key"), setting("weibo_app_secret"),
                             setting("weibo_redirect_url"));
    share.register_qq(setting("qq_app_id"), setting("qq_app_key"), setting("qq_page_url"));
}

void AppDelegate::notify_KXOnlincfgOK() {
    // Both jobs block (configuration readings, downloads) and take their own locks.
    job_queue_->async([] { WGlobalDataMng::shareInstance().init_KX_import_para(); });
    job_queue_->async([] { WGlobalDataMng::shareInstance().check_data_update(); });
}

void AppDelegate::notify_update_data_done() {
    show_top_banner(update_done_text, update_banner_font_size, kUpdateBannerSeconds);
}

void AppDelegate::did_receive_local_notification(lx::Application& /*application*/,
                                                 const lx::LocalNotification& notification) {
    show_top_banner(notification.alert_body, local_notification_font_size,
                    kLocalNotificationBannerSeconds);
}

void AppDelegate::show_top_banner(const std::string& text, double font_size, double seconds) {
    // Before launch has built the window there is nowhere to show a banner, so it is dropped.
    if (!window_)
        return;
    // Width is the short screen side, e.g. 390 wide and 20 high on a 390 × 844 screen; banners
    // raised close together sit on top of one another.
    auto banner = lx::View::make<lx::Label>(lx::Rect(0, 0, WComFunc::screen_w(), kBannerHeight));
    banner->set_background_color(lx::Color::black());
    banner->set_corner_radius(10);
    banner->set_text_color(WBaseViewController::accent_color());
    banner->set_text_alignment(lx::TextAlignment::Center);
    banner->set_font(lx::Font::system(font_size));
    banner->set_tag(kBannerTag);
    banner->set_text(text);
    window_->add_subview(banner);
    // The closure holds the banner strongly, so it stays alive until it is taken out after
    // `seconds` on the main queue.
    lx::after(seconds, lx::DispatchQueue::main(), [banner] { banner->remove_from_superview(); });
}

bool AppDelegate::open_url(lx::Application& /*application*/,
                           const std::string& url,
                           const std::string& /*source_application*/) {
    // The sharing client sees the address first; the login manager is asked only when it declines,
    // and false means neither handled it.
    return SocialShareService::shared().handle_open_url(url) ||
           KXComLoginManager::handleOpenURL(url);
}

std::shared_ptr<lx::ViewController> AppDelegate::make_settings_screen() {
    return lx::ViewController::make<WSettingViewController>();
}

std::shared_ptr<lx::ViewController> AppDelegate::make_hero_posts_screen(WHeroDataMng::Record hero) {
    if (!hero)
        return nullptr;
    // The posts screen keeps working values in its own copy of the record.
    return std::make_shared<WOneHeroFeedViewController>(std::make_shared<nlohmann::json>(*hero));
}

std::shared_ptr<lx::ViewController> AppDelegate::make_hero_detail_screen(
    WHeroDataMng::Record hero) {
    return WDetailOpening::hero_detail(std::move(hero));
}

std::shared_ptr<lx::ViewController> AppDelegate::make_item_detail_screen(
    WItemDataMng::Record item) {
    return WDetailOpening::item_detail(std::move(item));
}

std::shared_ptr<lx::ViewController> AppDelegate::make_rune_detail_screen(
    WRuneDataMng::Record rune) {
    return WDetailOpening::rune_detail(std::move(rune));
}

void AppDelegate::after_login(const std::shared_ptr<lx::ViewController>& presenting,
                              std::function<void()> then) {
    // The user object is ignored; `then` runs only after a login that ends without an error, and
    // never when it is empty.
    KXComLoginManager::performLogin_completion(
        presenting, [then = std::move(then)](const std::shared_ptr<CommunityUser>&,
                                             const std::optional<lx::Error>& error) {
            if (!error && then)
                then();
        });
}

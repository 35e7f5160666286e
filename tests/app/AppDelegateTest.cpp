/*
 * Drives the app's launch through the application and driver that AppUiTest provides. Each test
 * launches an AppDelegate on its own serial job queue, then checks what launch builds and
 * registers: the window and tab shell, the services keyed from settings, the share path, the
 * configuration jobs, the timed banners and which URLs are answered. SetUp resets the shared
 * services and seeds a configuration. An observer counts configuration notices, so TearDown can
 * wait out the launch's jobs before the delegate is released.
 */
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "app/WTabBarController.h"
#include "community/feeds/KXComCollectionViewCell.h"
#include "community/feeds/KXComShareCollectionView.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComShareManager.h"
#include "gamedata/WComFunc.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/host/Driver.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "services/SocialShareService.h"
#include "services/community/CommunityHttpApi.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "tests/app/AppUiTest.h"
#include "toolkit/WBaseNavigationController.h"

using nlohmann::json;

namespace {

class AppDelegateTest : public AppUiTest {
protected:
    void SetUp() override {
        AppUiTest::SetUp();
        SocialShareService::shared().reset();
        // These services are process-wide and keep state across tests, so each is reset before the
        // configuration is seeded.
        CommunityService::reset();
        KXComLoginManager::setLoginHandler(nullptr);
        // The self-served ad is turned on with one entry;
        // ArrivingConfigurationRunsTheBackgroundJobs reads its name back.
        configure({{"ios_show_mobi_ad", "YES"},
                   {"ios_mobi_ads_cnt", "1"},
                   {"ios_mobi_ads_1", R"([{"name":"自家广告"}])"}});
        driver().drain();  // the notice of that check
        // Heard before the delegate hears it, in the same post.
        config_token_ = lx::NotificationCenter::default_center().add_observer(
            OnlineConfigService::did_finish_notification,
            [this](const lx::Notification&) { ++configurations_; });
    }

    void TearDown() override {
        // Only a launched test has configuration jobs to wait for. It waits for at least one
        // configuration notice, then runs an empty block synchronously on the serial queue, which
        // returns only after every job queued ahead of it.
        if (delegate_) {
            // The launch's configuration jobs must not outlive the test.
            EXPECT_TRUE(wait_until([&] { return configurations_ > 0; }));
            jobs_->sync([] {});
        }
        // The observer's lambda captures this, so it is removed before the fixture's members go.
        lx::NotificationCenter::default_center().remove_observer(config_token_);
        app_driver_.reset();
        // Only launch() sets a delegate on the application, so only a launched test clears it.
        if (delegate_)
            application().set_delegate(nullptr);
        delegate_.reset();
        AppUiTest::TearDown();
    }

    // Launches the app the way the host does.
    void launch() {
        // The delegate gets jobs_ so the fixture can wait on the jobs it starts.
        delegate_ = std::make_shared<AppDelegate>(jobs_);
        // An old notification is scheduled before launch; LaunchBuildsTheShellAndHandsItOver
        // expects launch to leave none scheduled.
        application().schedule_local_notification({"旧提醒", 100});
        application().set_delegate(delegate_);
        ASSERT_TRUE(application().launch());
        // The driver works on the delegate's window with the test clock, so advance() moves the
        // banners' timers.
        app_driver_ = std::make_unique<lx::Driver>(delegate_->window(), clock().clock());
        app_driver_->settle();
    }

    // The top-of-window banners, oldest first.
    std::vector<std::shared_ptr<lx::Label>> banners() {
        std::vector<std::shared_ptr<lx::Label>> found;
        for (const auto& view : delegate_->window()->subviews()) {
            // Only the window's direct subviews are searched, in their order. A tagged view that
            // is not a Label gives a null entry.
            if (view->tag() == AppDelegate::kBannerTag)
                found.push_back(std::dynamic_pointer_cast<lx::Label>(view));
        }
        return found;
    }

    std::shared_ptr<AppDelegate> delegate_;
    std::unique_ptr<lx::Driver> app_driver_;
    std::shared_ptr<lx::DispatchQueue> jobs_ = lx::DispatchQueue::make_serial("test.jobs");
    lx::NotificationCenter::Token config_token_ = 0;
    // This is raised by the observer from SetUp. TearDown and the bundled-configuration test wait
    // until it is above zero.
    int configurations_ = 0;
};

TEST_F(AppDelegateTest, LaunchBuildsTheShellAndHandsItOver) {
    launch();
    auto window = delegate_->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->frame(), lx::Rect(0, 0, 375, 667));
    EXPECT_EQ(window->background_color(), lx::Color::white());
    EXPECT_TRUE(window->is_key());
    EXPECT_EQ(application().key_window(), window);
    EXPECT_TRUE(application().is_status_bar_hidden());
    EXPECT_TRUE(application().scheduled_local_notifications().empty());

    auto shell = std::dynamic_pointer_cast<WTabBarController>(window->root_view_controller());
    ASSERT_TRUE(shell);
    // The shell must start on its third tab, index 2. The first controller there must be the one
    // the global data manager counts as main.
    EXPECT_EQ(shell->tabbar()->curIdx(), 2);
    auto& global = WGlobalDataMng::shareInstance();
    EXPECT_EQ(global.get_app_delegate(), delegate_);
    auto data_root = shell->arrayViewControllers()[2]->view_controllers().front();
    EXPECT_TRUE(global.is_main_vc(data_root.get()));
    EXPECT_TRUE(app_driver_->is_visible(*app_driver_->find_text("一起玩")));
}

TEST_F(AppDelegateTest, ServicesAreRegisteredWithTheSettingsKeys) {
    // The secret is set before launch, so the check shows the session takes it from settings. The
    // app key is compared with the phone setting, since the window is phone-sized.
    lx::Settings::shared().set("community_app_secret", "0123456789abcdef0123456789abcdef");
    launch();
    auto& settings = lx::Settings::shared();
    EXPECT_EQ(CommunitySession::shareInstance().appKey(),
              settings.string("analytics_phone_app_key"));
    EXPECT_EQ(CommunitySession::shareInstance().appSecret(), "0123456789abcdef0123456789abcdef");
    // The order of registration is part of what is checked.
    EXPECT_EQ(SocialShareService::shared().registered_platforms(),
              (std::vector<SocialPlatform>{SocialPlatform::WeChat, SocialPlatform::Weibo,
                                           SocialPlatform::QQ}));
    EXPECT_TRUE(AnalyticsService::shared().is_started());
}

TEST_F(AppDelegateTest, TheSharePanelSharesThroughTheShareManagersHandlerWithTheAppKey) {
    launch();
    const std::string key = lx::Settings::shared().string("analytics_phone_app_key");
    auto& manager = KXComShareManager::shareInstance();
    ASSERT_TRUE(manager.shareHadleDelegate());
    EXPECT_EQ(manager.appKey(), key);
    EXPECT_EQ(SocialShareService::shared().app_key(), key);

    std::vector<std::string> sent;
    // The sender stands in for the sharing client. It records the platform and URL, then ends the
    // share as not supported.
    SocialShareService::shared().set_share_sender([&](const std::string& platform,
                                                      const SocialShareContent& content,
                                                      SocialShareService::ShareFinished finished) {
        sent.push_back(platform + " " + content.url);
        finished(SocialShareService::kShareNotSupported);
    });
    auto feed = std::make_shared<CommunityFeed>();
    feed->text = "后羿出装";
    feed->share_link = "http://l.cn/f";
    auto panel = lx::View::make<KXComShareCollectionView>(lx::Rect(0, 0, 375, 120));
    panel->feed = feed;
    // The panel's last cell is the one expected to share to "qq". Selecting it by its own index
    // starts the share.
    const auto& qq = panel->cells().back();
    qq->didSelectedIndex(qq->index);
    EXPECT_EQ(sent, (std::vector<std::string>{"qq http://l.cn/f?ak=" + key + "&platform=qq"}));
}

TEST_F(AppDelegateTest, AnalyticsKeyFollowsTheIdiom) {
    // The setting's name depends only on the idiom, so no launch is needed.
    EXPECT_STREQ(AppDelegate::analytics_key_setting(lx::UserInterfaceIdiom::Pad),
                 "analytics_tablet_app_key");
    EXPECT_STREQ(AppDelegate::analytics_key_setting(lx::UserInterfaceIdiom::Phone),
                 "analytics_phone_app_key");
}

TEST_F(AppDelegateTest, ArrivingConfigurationRunsTheBackgroundJobs) {
    auto& global = WGlobalDataMng::shareInstance();
    // Having no ad info before launch shows that the launch's jobs are what set it.
    EXPECT_EQ(global.get_mobi_ad_info(), std::nullopt);
    launch();
    // The refresh posts on the main queue; the jobs it starts read the self-served ads.
    ASSERT_TRUE(wait_until([&] { return global.get_mobi_ad_info().has_value(); }));
    EXPECT_EQ(global.get_mobi_ad_info().value()["name"], "自家广告");
}

TEST_F(AppDelegateTest, WithNoConfigurationAddressTheBundledOneArrivesAndItsJobsRun) {
    std::atomic<int> topic_fetches{0};
    // Topic fetches are counted and answered with status 500 and an error, so any fetch would show
    // in the count.
    CommunityHttpApi::set_all_topics_handler([&](int, CommunityHttpApi::Completion completion) {
        ++topic_fetches;
        completion(json::object(), 500, lx::Error{"test", 1, "no topics"});
    });
    lx::Settings::shared().reset();  // the built-in settings name no configuration address
    launch();
    ASSERT_TRUE(wait_until([&] { return configurations_ > 0; }));
    // The bundle's jobs must finish before its values are read.
    jobs_->sync([] {});
    // The bundle's values replaced the ones kept from the test's own configuration.
    EXPECT_EQ(WComFunc::tavlo_conf("ios_hero_version"), "20160721");
    EXPECT_EQ(WComFunc::tavlo_conf("ios_show_mobi_ad"), "NO");
    // The jobs leave the community alone: its topics are fetched on the first lookup, so a
    // launch opens no community store.
    EXPECT_EQ(topic_fetches, 0);
    // The handler captures a local counter, so it is cleared before the counter goes out of scope.
    CommunityHttpApi::set_all_topics_handler({});
}

TEST_F(AppDelegateTest, UpdateNoticesShowStackedFiveSecondBanners) {
    launch();
    // The notice is posted from a thread other than the test's. The banner appears only after the
    // driver drains.
    std::thread([] {
        lx::NotificationCenter::default_center().post(AppDelegate::update_done_notification);
    }).join();
    app_driver_->drain();
    ASSERT_EQ(banners().size(), 1u);
    auto first = banners()[0];
    EXPECT_EQ(first->frame(), lx::Rect(0, 0, 375, 20));
    EXPECT_EQ(first->text(), AppDelegate::update_done_text);
    EXPECT_EQ(first->background_color(), lx::Color::black());
    EXPECT_EQ(first->text_color(), lx::Color::rgb(0.8, 0.32941, 0.15686));
    EXPECT_EQ(first->corner_radius(), 10);
    EXPECT_EQ(first->font().size(), 15);
    EXPECT_TRUE(app_driver_->is_visible(*first));

    // Each banner lasts five seconds. The first shows at t=0 and the second is posted at t=2. At
    // t=5.1 only the second is left, and at t=7.1 it is gone too.
    app_driver_->advance(2);
    lx::NotificationCenter::default_center().post(AppDelegate::update_done_notification);
    app_driver_->drain();
    EXPECT_EQ(banners().size(), 2u);
    app_driver_->advance(3.1);
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_NE(banners()[0], first);
    app_driver_->advance(2);
    EXPECT_TRUE(banners().empty());
}

TEST_F(AppDelegateTest, LocalNotificationShowsItsBodyForThreeSeconds) {
    launch();
    // The loop runs twice, the second time with an empty body, which must still show a banner of
    // its own.
    for (std::string body : {"开黑时间到", ""}) {
        application().receive_local_notification({body, 0});
        ASSERT_EQ(banners().size(), 1u);
        EXPECT_EQ(banners()[0]->text(), body);
        EXPECT_EQ(banners()[0]->font().size(), 13);
        // At 2.9 s the banner is kept; at 3.1 s it is gone, so it lasts about three seconds.
        app_driver_->advance(2.9);
        EXPECT_EQ(banners().size(), 1u);
        app_driver_->advance(0.2);
        EXPECT_TRUE(banners().empty());
    }
}

TEST_F(AppDelegateTest, OpenUrlAnswersOnlyForAddressesThatAreOwned) {
    launch();
    auto& settings = lx::Settings::shared();
    EXPECT_FALSE(application().handle_open_url("https://example.com/page"));
    EXPECT_FALSE(application().handle_open_url("not a url"));
    // A scheme of that shape with an id other than the configured one is refused. Only schemes
    // built from the settings' ids are owned.
    EXPECT_FALSE(application().handle_open_url("wx0000000000000000://oauth?code=1"));
    EXPECT_TRUE(
        application().handle_open_url(settings.string("wechat_app_id") + "://oauth?code=1"));
    EXPECT_TRUE(application().handle_open_url("tencent" + settings.string("qq_app_id") +
                                              "://qzapp/mqzone/0"));
    EXPECT_TRUE(application().handle_open_url("wb" + settings.string("weibo_app_key") +
                                              "://response?id=1"));

    // The login gate has its say on what the sharing client does not own.
    auto handler = std::make_shared<KXComLoginDelegate>();
    handler->handleOpenURL = [](const std::string& url) { return url == "lingxi://login"; };
    KXComLoginManager::setLoginHandler(handler);
    EXPECT_TRUE(application().handle_open_url("lingxi://login"));
    // The login handler's answer is returned as given, so it can refuse other "lingxi" URLs.
    EXPECT_FALSE(application().handle_open_url("lingxi://other"));
}

}  // namespace

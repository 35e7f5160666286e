/*
 * Tests the application object: the delegate calls for launch, opened URLs, local notifications,
 * coming to the foreground and termination, which URLs it opens outside the app, keeping scheduled
 * notifications, and the idiom and screen size of the current device. RecordingDelegate logs each
 * callback as text and accepts only URLs that start with "lingxi:". Application and its delegate
 * are driven directly without a window, by calling launch, handle_open_url, enter_foreground and
 * the like.
 */
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"

namespace lx {
namespace {

class RecordingDelegate : public ApplicationDelegate {
public:
    // Returning true lets launch report success.
    bool did_finish_launching(Application&) override {
        events.push_back("launch");
        return true;
    }
    bool open_url(Application&, const std::string& url, const std::string& source) override {
        events.push_back("open " + url + " from " + source);
        return url.starts_with("lingxi:");
    }
    void did_receive_local_notification(Application&, const LocalNotification& n) override {
        events.push_back("notification " + n.alert_body);
    }
    void did_become_active(Application&) override { events.push_back("active"); }
    void will_enter_foreground(Application&) override { events.push_back("foreground"); }
    void will_terminate(Application&) override { events.push_back("terminate"); }

    std::vector<std::string> events;
};

TEST(ApplicationTest, TellsItsDelegateOfLaunchUrlsAndNotifications) {
    Application app;
    auto delegate = std::make_shared<RecordingDelegate>();
    app.set_delegate(delegate);
    EXPECT_TRUE(app.launch());
    // A second launch still returns true but logs no second launch or active.
    EXPECT_TRUE(app.launch());  // once only
    EXPECT_TRUE(app.handle_open_url("lingxi://login", "qq"));
    // With no source given, the log shows an empty source after "from".
    EXPECT_FALSE(app.handle_open_url("other://x"));
    app.receive_local_notification({"hello", 0});
    app.terminate();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{
                                    "launch", "active", "open lingxi://login from qq",
                                    "open other://x from ", "notification hello", "terminate"}));
}

TEST(ApplicationTest, ComingToTheForegroundTellsTheDelegateThenTheObservers) {
    Application app;
    auto delegate = std::make_shared<RecordingDelegate>();
    app.set_delegate(delegate);
    auto& center = NotificationCenter::default_center();
    auto token =
        center.add_observer(Application::kWillEnterForegroundNotification,
                            [&](const Notification&) { delegate->events.push_back("posted"); });
    // The delegate's foreground hook runs before observers of the foreground notification are
    // told.
    app.enter_foreground();
    // The default centre is shared by the process, so the observer is removed before the delegate
    // it writes to goes away.
    center.remove_observer(token);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"foreground", "posted"}));
}

TEST(ApplicationTest, WithoutADelegateNothingIsHandled) {
    Application app;
    EXPECT_TRUE(app.launch());
    // With no delegate, launch still succeeds but no URL is handled.
    EXPECT_FALSE(app.handle_open_url("lingxi://x"));
}

TEST(ApplicationTest, OpensOnlyHttpAndHttpsUrlsOutside) {
    Application app;
    std::vector<std::string> handed;
    app.set_open_url_handler([&](const std::string& url) { handed.push_back(url); });
    // Refused: the empty string, schemes other than http and https, malformed http URLs (one
    // slash, no host, a space, a newline), and schemes that merely start like http.
    const std::vector<std::string> refused = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "weixin://open",
        "mailto:a@b.c",
        "http:/x",
        "https://",
        "http://a b",
        "http://host/\nnext",
        "ftp://host",
        "httpx://host",
    };
    for (const auto& url : refused)
        EXPECT_FALSE(app.open_url(url)) << url;
    EXPECT_TRUE(app.open_url("http://example.com/a?b=1"));
    // The scheme is matched without regard to case, and the URL is kept exactly as given.
    EXPECT_TRUE(app.open_url("HTTPS://Example.com"));
    EXPECT_EQ(app.opened_urls(),
              (std::vector<std::string>{"http://example.com/a?b=1", "HTTPS://Example.com"}));
    // The handler receives the same URLs that were opened, and no refused one.
    EXPECT_EQ(handed, app.opened_urls());
}

TEST(ApplicationTest, KeepsScheduledNotificationsUntilCancelled) {
    Application app;
    app.schedule_local_notification({"a", 5});
    app.schedule_local_notification({"b", 9});
    EXPECT_EQ(app.scheduled_local_notifications().size(), 2u);
    app.cancel_all_local_notifications();
    EXPECT_TRUE(app.scheduled_local_notifications().empty());
}

TEST(ApplicationTest, AnswersTheDeviceIdiomAndScreenSize) {
    // The current device is process-wide, so it is saved here and put back at the end.
    Device saved = Device::current();
    Device::set_current(Device::tablet());
    Application app;
    // The application was made while the tablet was current, and its answers change with
    // set_current below, so they follow the current device.
    EXPECT_EQ(app.idiom(), UserInterfaceIdiom::Pad);
    EXPECT_EQ(app.screen_size(), (Size{768, 1024}));
    Device::set_current(Device::phone_small());
    EXPECT_EQ(app.idiom(), UserInterfaceIdiom::Phone);
    EXPECT_EQ(app.screen_size(), (Size{320, 568}));
    // An unknown device name gives no device.
    EXPECT_FALSE(Device::named("watch"));
    EXPECT_EQ(Device::named("phone")->screen_size(), (Size{375, 667}));
    Device::set_current(saved);
}

}  // namespace
}  // namespace lx

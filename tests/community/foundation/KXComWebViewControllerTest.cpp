#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <semaphore>

#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComWebViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/WebView.h"
#include "services/community/CommunityService.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/PictureTest.h"

namespace {

class KXComWebViewControllerTest : public lx::test::PictureTest {
protected:
    void TearDown() override {
        window().set_root_view_controller(nullptr);
        screen_.reset();
        PictureTest::TearDown();
    }
    void open(const std::string& url) {
        screen_ = std::make_shared<KXComWebViewController>(url);
        window().set_root_view_controller(screen_);
        settle();
    }
    bool error_shown() const { return !screen_->errorView()->is_hidden(); }

    std::shared_ptr<KXComWebViewController> screen_;
};

TEST_F(KXComWebViewControllerTest, AnUnreachablePageShowsTheErrorAndARetry) {
    open("http://127.0.0.1:1/closed.html");
    EXPECT_FALSE(screen_->webView()->is_loading());
    ASSERT_TRUE(wait_until([&] { return error_shown(); }));
    EXPECT_FALSE(screen_->authenticated());
    EXPECT_FALSE(screen_->webView()->has_page());
    EXPECT_TRUE(driver().find_text(KXComWebViewController::kFailedText));
    ASSERT_FALSE(screen_->retryButton()->is_hidden());

    // A retry verifies again: the notice goes while it runs and comes back when it fails. The
    // button is pressed without running the main queue, which a refused connection's answer
    // could otherwise reach before the check.
    screen_->retryButton()->send_actions(lx::ControlEventTouchUpInside);
    EXPECT_FALSE(error_shown());
    ASSERT_TRUE(wait_until([&] { return error_shown(); }));
    EXPECT_FALSE(screen_->webView()->has_page());
}

// A retry would fetch the same page again: a page over the cap says so, without one, whether
// it is the screen's first page or a link followed from one.
TEST_F(KXComWebViewControllerTest, APageOverTheCapSaysTheContentIsTooLarge) {
    server().serve_bytes("/huge.html", lx::WebView::kMaxPageBytes + 1, true);
    open(server().url("/huge.html"));
    ASSERT_TRUE(wait_until([&] { return error_shown(); }));
    EXPECT_TRUE(driver().find_text(KXComWebViewController::kTooLargeText));
    EXPECT_FALSE(driver().find_text(KXComWebViewController::kFailedText));
    EXPECT_TRUE(screen_->retryButton()->is_hidden());

    server().serve("/page.html",
                   "<html><body><a href=\"/huge.html\" style=\"display:block;height:60px\">"
                   "全文</a></body></html>",
                   200, "text/html");
    open(server().url("/page.html"));
    ASSERT_TRUE(wait_until([&] { return screen_->webView()->has_page(); }));
    ASSERT_TRUE(screen_->webView()->tap_link_at(lx::Point{10, 10}));
    ASSERT_TRUE(wait_until([&] { return error_shown(); }));
    EXPECT_TRUE(driver().find_text(KXComWebViewController::kTooLargeText));
    EXPECT_TRUE(screen_->retryButton()->is_hidden());
}

TEST_F(KXComWebViewControllerTest, OnceVerifiedTheLinksOfThePageLoadDirectly) {
    server().serve("/page.html",
                   "<html><body><a href=\"/next.html\" style=\"display:block;height:60px\">"
                   "下一页</a></body></html>",
                   200, "text/html");
    server().serve("/next.html", "<html><body><p>第二页</p></body></html>", 200, "text/html");
    open(server().url("/page.html"));
    ASSERT_TRUE(wait_until([&] { return screen_->webView()->has_page(); }));
    EXPECT_TRUE(screen_->authenticated());
    EXPECT_EQ(screen_->failedRequest(), server().url("/page.html"));
    EXPECT_EQ(server().request_count("/page.html"), 2);  // the verification, then the page
    EXPECT_FALSE(error_shown());

    ASSERT_TRUE(screen_->webView()->tap_link_at(lx::Point{10, 10}));
    ASSERT_TRUE(
        wait_until([&] { return screen_->webView()->url() == server().url("/next.html"); }));
    ASSERT_TRUE(wait_until([&] { return !screen_->webView()->is_loading(); }));
    EXPECT_EQ(server().request_count("/next.html"), 1);
    EXPECT_EQ(server().request_count("/page.html"), 2);
}

TEST_F(KXComWebViewControllerTest, TheNetworkIndicatorShowsWhileThePageLoads) {
    // The verification is held so it is surely still in flight when the indicator is read:
    // the verification is not the page's load.
    const std::string page = "<html><body><p>第一页</p></body></html>";
    server().serve_held("/page.html", page);
    open(server().url("/page.html"));
    EXPECT_FALSE(lx::NetworkActivityIndicator::is_visible());
    // Once the verification is at the server, the page's own load is held in turn, so its
    // answer cannot end the load before it is seen.
    ASSERT_TRUE(wait_until([&] { return server().request_count("/page.html") == 1; }));
    auto page_gate = std::make_shared<std::binary_semaphore>(0);
    server().handle("/page.html", [page, page_gate](const auto&, auto& response) {
        page_gate->try_acquire_for(std::chrono::seconds(10));
        response.set_content(page, "text/html");
    });
    server().release_held();
    const bool loading = wait_until([&] { return screen_->webView()->is_loading(); });
    EXPECT_TRUE(lx::NetworkActivityIndicator::is_visible());
    page_gate->release();
    ASSERT_TRUE(loading);
    ASSERT_TRUE(wait_until([&] { return screen_->webView()->has_page(); }));
    server().serve("/page.html", page, 200, "text/html");
    EXPECT_FALSE(lx::NetworkActivityIndicator::is_visible());

    // A failed load turns it off too; so does a screen that goes while its page loads.
    screen_->webView()->load_request("http://127.0.0.1:1/closed.html");
    EXPECT_TRUE(lx::NetworkActivityIndicator::is_visible());
    ASSERT_TRUE(wait_until([&] { return error_shown(); }));
    EXPECT_FALSE(lx::NetworkActivityIndicator::is_visible());
    screen_->webView()->load_request(server().url("/page.html"));
    EXPECT_TRUE(lx::NetworkActivityIndicator::is_visible());
    window().set_root_view_controller(nullptr);
    screen_.reset();
    EXPECT_FALSE(lx::NetworkActivityIndicator::is_visible());
}

TEST_F(KXComWebViewControllerTest, AnAddressThatIsNotOfTheWebIsRefused) {
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "不是地址"}) {
        open(address);
        driver().drain();
        EXPECT_TRUE(error_shown()) << address;
        EXPECT_TRUE(driver().find_text(KXComWebViewController::kRefusedText)) << address;
        EXPECT_TRUE(screen_->retryButton()->is_hidden()) << address;
        EXPECT_TRUE(screen_->failedRequest().empty()) << address;
    }
}

// Links in posts are anyone's: only web addresses get the screen at all.
TEST_F(KXComWebViewControllerTest, OnlyAWebAddressMakesTheScreen) {
    for (const char* url : {"http://a.cn/x", "HTTPS://b.cn"})
        EXPECT_TRUE(KXComWebViewController::forWebAddress(url)) << url;
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "tel:110", "http://"})
        EXPECT_FALSE(KXComWebViewController::forWebAddress(url)) << url;
}

// Pushed over another community screen it is one of them: the back button, and a closed
// community takes it off the stack.
TEST_F(KXComWebViewControllerTest, PushedItHasTheBackButtonAndLeavesWhenTheCommunityCloses) {
    auto root = lx::ViewController::make<KXComViewController>();
    auto navigation = lx::ViewController::make<KXComNavigationController>(root);
    window().set_root_view_controller(navigation);
    screen_ = std::make_shared<KXComWebViewController>("about:blank");
    navigation->push(screen_, false);
    settle();
    EXPECT_FALSE(screen_->navigation_item().left_items().empty());

    lx::NotificationCenter::default_center().post(CommunityService::communityInvalidNotification);
    settle();
    EXPECT_EQ(navigation->view_controllers().size(), 1u);
    auto alerts = driver().find_type("AlertView");
    ASSERT_EQ(alerts.size(), 1u);
    std::static_pointer_cast<lx::AlertView>(alerts.front())
        ->dismiss_with_clicked_button_index(0, false);
    settle();
}

}  // namespace

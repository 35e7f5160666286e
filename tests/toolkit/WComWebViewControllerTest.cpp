/*
 * Tests opening a web page as a presented screen. Each test gives the window a plain root
 * controller, opens a page through WComWebViewController::open_page and finds the result through
 * the root's presented controller. The tests check the layout, the loading, the analytics events
 * written on entry and exit, that the screen is released once dismissed, which addresses are
 * refused, and that an unreachable page still leaves the screen up.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/app/AppUiTest.h"
#include "toolkit/WComWebViewController.h"

namespace {

class WComWebViewControllerTest : public AppUiTest {
protected:
    void SetUp() override {
        AppUiTest::SetUp();
        root_ = std::make_shared<lx::ViewController>();
        window().set_root_view_controller(root_);
        settle();
    }

    std::shared_ptr<WComWebViewController> presented() const {
        return std::dynamic_pointer_cast<WComWebViewController>(root_->presented_view_controller());
    }

    std::shared_ptr<lx::ViewController> root_;
};

TEST_F(WComWebViewControllerTest, ShowsThePageUnderDetailAndRecordsTheEntry) {
    server_.serve("/article.html", "<title>文章</title><p>正文</p>", 200, "text/html");
    // A null parent is passed here, yet the screen is still presented from the window's root
    // controller.
    ASSERT_TRUE(WComWebViewController::open_page(nullptr, server_.url("/article.html"), "出装"));
    settle();
    auto screen = presented();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->is_model_vc());
    EXPECT_TRUE(application().is_status_bar_hidden());
    EXPECT_EQ(screen->label_title()->text(), "详情");

    const auto& web = screen->web_view();
    const double screen_h = window().bounds().height();
    // The expected web view frame starts 44 points down and is 94 points (44 + 50) shorter than
    // the window.
    EXPECT_EQ(web->frame(), lx::Rect(0, 44, window().bounds().width(), screen_h - 44 - 50));
    EXPECT_TRUE(web->scales_page_to_fit());
    ASSERT_TRUE(wait_until([&] { return web->has_page(); }));
    EXPECT_EQ(web->title(), "文章");
    EXPECT_TRUE(driver().find_text("正在努力加载..."));

    auto log = analytics_log();
    ASSERT_GE(log.size(), 2u);
    // Entering writes two events, in order: the named event carrying the label given to open_page,
    // then the page_begin for the screen.
    const auto& event = log[log.size() - 2];
    EXPECT_EQ(event.value("id", ""), "Enter_Video_Detail");
    EXPECT_EQ(event.value("label", ""), "出装");
    EXPECT_EQ(log.back().value("type", ""), "page_begin");
    EXPECT_EQ(log.back().value("page", ""), "Video_Detail_View");

    // Back dismisses it; the page's time ends with the screen.
    std::weak_ptr<WComWebViewController> weak = screen;
    // The test's own strong reference is dropped so that weak.expired() below depends only on the
    // dismissal.
    screen.reset();
    // The back button is the last subview added to the navigation bar, and presented() is asked
    // again because the local pointer was just reset.
    ASSERT_TRUE(driver().tap(presented()->navBarView()->subviews().back()));
    settle();
    EXPECT_FALSE(root_->presented_view_controller());
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(analytics_log().back().value("type", ""), "page_end");
}

TEST_F(WComWebViewControllerTest, OnlyWebAddressesOpen) {
    for (const std::string url :
         {"file:///etc/passwd", "javascript:alert(1)", "", "not a url", "ftp://127.0.0.1/a"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(WComWebViewController::open_page(root_, url, "x"));
        settle();
        EXPECT_FALSE(root_->presented_view_controller());
    }
    EXPECT_TRUE(analytics_events().empty());
}

TEST_F(WComWebViewControllerTest, AFailedPageStaysEmpty) {
    // Port 1 on the loopback address is expected to refuse the connection. open_page still
    // succeeds because it only checks the address form.
    ASSERT_TRUE(WComWebViewController::open_page(root_, "http://127.0.0.1:1/gone", "x"));
    settle();
    auto screen = presented();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(wait_until([&] { return !screen->web_view()->is_loading(); }));
    EXPECT_FALSE(screen->web_view()->has_page());
    EXPECT_EQ(presented(), screen);
}

}  // namespace

/*
 * Tests for KXComWebView, with an `Owner` delegate that records each callback as a string, in
 * order. They cover: loading the same HTML only once until a load fails, a delayed finish reported
 * once however many frames finish, post bodies that fetch only pictures, links that may leave only
 * for web addresses and only with the owner's consent, and viewport meta injection. Picture
 * fitting is checked by laying out the returned HTML in a wide probe view and comparing page
 * heights.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "community/foundation/KXComWebView.h"
#include "tests/support/PictureTest.h"

namespace {

// Records "link URL" for clicked links and "ask URL" for other navigations. `refuse_all` makes
// every such request be refused.
struct Owner : KXComWebViewDelegate {
    std::vector<std::string> events;
    bool refuse_all = false;

    bool KXComWebView_shouldStartLoadWithRequest_navigationType(
        KXComWebView&,
        const std::string& url,
        lx::WebNavigationType type) override {
        events.push_back((type == lx::WebNavigationType::LinkClicked ? "link " : "ask ") + url);
        return !refuse_all;
    }
    void KXComWebViewDidStartLoad(KXComWebView&) override { events.push_back("start"); }
    void KXComWebViewDidFinishLoad(KXComWebView&) override { events.push_back("finish"); }
    void KXComWebView_didFailLoadWithError(KXComWebView&, const lx::Error&) override {
        events.push_back("fail");
    }
    // Counts exact matches only, so "link URL" and "ask URL" entries are never counted as "start".
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
};

class KXComWebViewTest : public lx::test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        web_ = lx::View::make<KXComWebView>(lx::Rect(0, 0, 320, 400));
        // The delegate is handed the shared owner. The test of a departed owner checks that the
        // view does not keep it alive.
        web_->setKXComWebViewDelegate(owner_);
        window().add_subview(web_);
    }
    void TearDown() override {
        web_->remove_from_superview();
        web_.reset();
        PictureTest::TearDown();
    }
    // Returns false if the state is still Loading when `wait_until` gives up.
    bool loaded() {
        return wait_until([&] { return web_->webviewState() != KXComWebView::Loading; });
    }
    // The height of the HTML laid out in a view wider than its pictures, once they (at least
    // `minimum` points of page) have arrived.
    double laid_out_height(const std::string& html, double minimum) {
        // The probe is 1000 wide, wider than any test picture, so nothing is scaled down to fit.
        auto probe = lx::View::make<KXComWebView>(lx::Rect(0, 0, 1000, 400));
        // A null result means the load was accepted; load errors come back as values.
        EXPECT_FALSE(probe->loadHTMLString_baseURL_error(html));
        EXPECT_TRUE(wait_until([&] {
            probe->layout_if_needed();  // in no window: no frame lays it out
            return probe->content_size().height >= minimum;
        }));
        settle();
        return probe->content_size().height;
    }

    std::shared_ptr<KXComWebView> web_;
    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
};

TEST_F(KXComWebViewTest, TheSameHtmlLoadsOnceUntilALoadFailed) {
    const std::string html = "<html><body><p>出装心得</p></body></html>";
    // The view stays hidden while the page loads and is shown once it is Loaded.
    EXPECT_FALSE(web_->loadHTMLString_baseURL_error(html));
    EXPECT_TRUE(web_->is_hidden());
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web_->webviewState(), KXComWebView::Loaded);
    EXPECT_FALSE(web_->is_hidden());

    // The same HTML again is refused with AlreadyLoaded and no second "start".
    auto again = web_->loadHTMLString_baseURL_error(html);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->domain, KXComWebView::errorDomain);
    EXPECT_EQ(again->code, KXComWebView::AlreadyLoaded);
    EXPECT_EQ(owner_->count("start"), 1);

    // Empty content is refused with NoContent and leaves the state Failed, for both HTML and a
    // request.
    auto empty = web_->loadHTMLString_baseURL_error("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->code, KXComWebView::NoContent);
    EXPECT_EQ(web_->webviewState(), KXComWebView::Failed);
    EXPECT_EQ(web_->loadRequest_error("")->code, KXComWebView::NoContent);

    // A failed page lets the same HTML load again; so does a requested reload.
    EXPECT_FALSE(web_->loadRequest_error("http://127.0.0.1:1/closed"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web_->webviewState(), KXComWebView::Failed);
    EXPECT_EQ(owner_->count("fail"), 1);
    EXPECT_FALSE(web_->loadHTMLString_baseURL_error(html));
    ASSERT_TRUE(loaded());
    // Even after a successful load, resetting the state lets identical HTML load again.
    web_->setReloadWebViewState();
    EXPECT_FALSE(web_->loadHTMLString_baseURL_error(html));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web_->webviewState(), KXComWebView::Loaded);
}

// The iframe sources are never requested. Extra finishes only raise `finishCount`, and the owner
// hears one delayed finish.
TEST_F(KXComWebViewTest, APageOfFramesFinishesOnceAndNeverReloads) {
    const std::string html = "<html><body><iframe src=\"" + server().url("/a.html") +
                             "\"></iframe><iframe src=\"" + server().url("/b.html") +
                             "\"></iframe><p>正文</p></body></html>";
    ASSERT_FALSE(web_->loadHTMLString_baseURL_error(html));
    ASSERT_TRUE(loaded());
    // Each frame of the page reports one more finish, as the phone's web view does.
    web_->web_view_did_finish_load(*web_);
    web_->web_view_did_finish_load(*web_);
    EXPECT_EQ(web_->finishCount(), 3);
    driver().drain();
    EXPECT_EQ(owner_->count("start"), 1);
    EXPECT_FALSE(web_->is_loading());

    // At 0.4 seconds of manual clock no finish has come; by 0.6 exactly one has. A further 5
    // seconds brings no second finish and no new start.
    clock().advance(0.4);
    driver().drain();
    EXPECT_EQ(owner_->count("finish"), 0);
    clock().advance(0.2);
    driver().drain();
    EXPECT_EQ(owner_->count("finish"), 1);
    clock().advance(5);
    driver().drain();
    EXPECT_EQ(owner_->count("finish"), 1);
    EXPECT_EQ(owner_->count("start"), 1);
    EXPECT_EQ(server().request_count("/a.html") + server().request_count("/b.html"), 0);
}

// The owner is released before the delayed finish fires. `expired()` shows the view held no strong
// reference to it.
TEST_F(KXComWebViewTest, AnOwnerGoneBeforeTheDelayedFinishHearsNothing) {
    ASSERT_FALSE(web_->loadHTMLString_baseURL_error("<p>帖子</p>"));
    ASSERT_TRUE(loaded());
    std::weak_ptr<Owner> gone = owner_;
    owner_.reset();
    clock().advance(1);
    driver().drain();
    EXPECT_TRUE(gone.expired());
}

// Of the stylesheet, script, import, script navigation, iframe, video and pictures, only the web
// picture is fetched. The body also stays on its blank page.
TEST_F(KXComWebViewTest, APostBodyFetchesNothingButPicturesOverTheWeb) {
    serve_picture("/pic.png", lx::Color::red());
    server().serve("/x.css", "p { color: red }", 200, "text/css");
    server().serve("/x.js", "document.body.innerHTML = ''", 200, "text/javascript");
    const std::string html =
        "<html><head><link rel=\"stylesheet\" href=\"" + server().url("/x.css") +
        "\"><script src=\"" + server().url("/x.js") + "\"></script><style>@import url(\"" +
        server().url("/x.css") + "\");</style></head><body>" + "<script>location.href='" +
        server().url("/x.js") + "'</script><img src=\"" + server().url("/pic.png") +
        "\"><img src=\"file:///etc/hostname\"><iframe src=\"" + server().url("/x.js") +
        "\"></iframe><video src=\"" + server().url("/x.js") + "\"></video></body></html>";
    ASSERT_FALSE(web_->loadHTMLString_baseURL_error(html));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(wait_until([&] { return server().request_count("/pic.png") == 1; }));
    driver().drain();
    EXPECT_EQ(server().request_count("/x.css"), 0);
    EXPECT_EQ(server().request_count("/x.js"), 0);
    EXPECT_EQ(web_->url(), "");  // still the post body, on "about:blank"
}

TEST_F(KXComWebViewTest, LinksLeaveOnlyForTheWebAndOnlyWhenTheOwnerAgrees) {
    // The HTML itself still loads (its first event is "start"), but the tapped link is asked as
    // "link URL", refused, and never requested.
    owner_->refuse_all = true;
    const std::string next = server().url("/next.html");
    ASSERT_FALSE(web_->loadHTMLString_baseURL_error(
        "<a href=\"" + next + "\" style=\"display:block;height:40px\">下一页</a>"));
    ASSERT_TRUE(loaded());
    // The HTML itself loads as "about:blank" although the owner refuses everything.
    EXPECT_EQ(owner_->events.front(), "start");

    EXPECT_TRUE(web_->tap_link_at(lx::Point{10, 10}));
    driver().drain();
    EXPECT_EQ(owner_->events.back(), "link " + next);
    EXPECT_EQ(server().request_count("/next.html"), 0);

    owner_->events.clear();
    owner_->refuse_all = false;
    // None of these schemes reaches the owner: `events` stays empty. A web link and an
    // "about:blank" navigation of type Other are allowed.
    for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "tel:10086",
                             "data:text/html,<b>x</b>", "lingxi://feed"}) {
        EXPECT_FALSE(
            web_->web_view_should_start_load(*web_, link, lx::WebNavigationType::LinkClicked))
            << link;
    }
    EXPECT_TRUE(owner_->events.empty());
    EXPECT_TRUE(web_->web_view_should_start_load(*web_, next, lx::WebNavigationType::LinkClicked));
    EXPECT_TRUE(
        web_->web_view_should_start_load(*web_, "about:blank", lx::WebNavigationType::Other));
}

// The meta tag goes before every "</head>", even one with no opening tag. HTML without one is
// unchanged, and so is any page width of zero or less.
TEST_F(KXComWebViewTest, TheViewportTakesTheViewOverThePageWidthBeforeEveryHeadEnd) {
    // The scale 0.500000 is view width 320 divided by page width 640.
    const std::string viewport =
        "<meta name=\"viewport\" content=\" initial-scale=0.500000, minimum-scale=0.1, "
        "maximum-scale=2.0, user-scalable=yes\">";
    struct Case {
        double page_width;
        std::string html;
        std::string expected;
    };
    const Case cases[] = {
        {640, "<html><head></head><body>x</body></html>",
         "<html><head>" + viewport + "</head><body>x</body></html>"},
        {640, "</head>a</head>", viewport + "</head>a" + viewport + "</head>"},
        {640, "<p>没有头</p>", "<p>没有头</p>"},
        {0, "<head></head>", "<head></head>"},  // nothing measured: left as it is
        {-1, "<head></head>", "<head></head>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(KXComWebView::htmlAdjustWithPageWidth(c.page_width, c.html, *web_), c.expected);
    }
}

// The wide picture is 600 by 300 and the small one 200 by 100. The small one is under both limits
// in this test, so it is never resized.
TEST_F(KXComWebViewTest, FitsNarrowWidePicturesInTheHtmlTheyHandBack) {
    const std::string wide = serve_picture("/wide.png", lx::Color::red(), {600, 300});
    const std::string small = serve_picture("/small.png", lx::Color::blue(), {200, 100});
    const std::string html = "<html><head></head><body><p><img src=\"" + wide +
                             "\"></p><p><img src=\"" + small + "\"></p></body></html>";
    ASSERT_FALSE(web_->loadHTMLString_baseURL_error(html));
    ASSERT_TRUE(loaded());
    // The wide picture makes the page wider than the view.
    ASSERT_TRUE(wait_until([&] { return web_->content_size().height >= 400; }));
    const double page_width = web_->content_size().width;
    ASSERT_GE(page_width, 600);

    const double whole = laid_out_height(html, 400);

    // Over 380 wide: 380 wide and 190 high; the small picture stays.
    const std::string second = web_->processSencondLoadHTMLStringAutoFitWebViewWithd();
    // `std::to_string` prints six decimals, the format of the "0.500000" scale in the viewport
    // test.
    EXPECT_NE(second.find("initial-scale=" + std::to_string(320 / page_width) + ","),
              std::string::npos);
    // Resized to 380 wide, the 600 by 300 picture becomes 190 high, so the page loses 300 − 190 =
    // 110.
    EXPECT_EQ(whole - laid_out_height(second, 290), 110);

    // Within the view less 20: 300 wide and 150 high.
    const std::string fitted = web_->processIMGAutoFitInWebView();
    EXPECT_EQ(fitted.find("initial-scale"), std::string::npos);
    // Fitted to 320 − 20 = 300 wide, the picture becomes 150 high, so the page loses 300 − 150 =
    // 150.
    EXPECT_EQ(whole - laid_out_height(fitted, 250), 150);
    // The page on show is left as it was.
    EXPECT_EQ(web_->localHtmlData(), html);
}

}  // namespace

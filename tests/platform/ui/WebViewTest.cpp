/*
 * Drives a WebView placed in a test window, serving pages and pictures from the fixture's server
 * and waiting with wait_until. A RecordingDelegate turns each callback into a string, so tests
 * compare the exact order of asks, starts, finishes and failures. Checks include a page drawn with
 * its picture, link taps, one layout for pictures landing together, scripts never running and
 * refusal of addresses that are not http(s). Others cover charset decoding, the size cap, and page
 * scaling and fitting sizes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/WebView.h"
#include "tests/support/PictureTest.h"

namespace {

// Writes down what the web view tells its delegate, and refuses the addresses it is told to.
class RecordingDelegate : public lx::WebViewDelegate {
public:
    // Records "link " or "ask " with the address, and refuses only the one address held in
    // refused.
    bool web_view_should_start_load(lx::WebView&,
                                    const std::string& url,
                                    lx::WebNavigationType type) override {
        events.push_back(
            std::string(type == lx::WebNavigationType::LinkClicked ? "link " : "ask ") + url);
        return url != refused;
    }
    void web_view_did_start_load(lx::WebView&) override { events.push_back("start"); }
    void web_view_did_finish_load(lx::WebView&) override { events.push_back("finish"); }
    // Records the error code so tests can compare it with WebView's own codes.
    void web_view_did_fail_load(lx::WebView&, const lx::Error& error) override {
        events.push_back("fail " + std::to_string(error.code));
    }

    std::vector<std::string> events;
    std::string refused;
};

class WebViewTest : public lx::test::PictureTest {
protected:
    // The view is added to the window so driver taps and window layout passes reach it. TearDown
    // takes it out before the base fixture tears down.
    void SetUp() override {
        PictureTest::SetUp();
        web_ = lx::View::make<lx::WebView>(lx::Rect(0, 0, 320, 400));
        delegate_ = std::make_shared<RecordingDelegate>();
        web_->set_delegate(delegate_);
        window().add_subview(web_);
    }

    void TearDown() override {
        web_->remove_from_superview();
        web_.reset();
        PictureTest::TearDown();
    }

    // A load is over once the last event is a finish or any failure.
    bool finished() const {
        const auto& events = delegate_->events;
        return !events.empty() && (events.back() == "finish" || events.back().starts_with("fail"));
    }

    // Lays out after the load so content_size and the points given to tap_link_at are ready.
    void show(const std::string& html, const std::string& base) {
        web_->load_html_string(html, base);
        ASSERT_TRUE(wait_until([this] { return finished(); }));
        web_->layout_if_needed();
    }

    std::shared_ptr<lx::WebView> web_;
    std::shared_ptr<RecordingDelegate> delegate_;
};

// A picture box of 100 x 60, then a link made a 40-point-high block, so a tap scan down the page
// meets it.
const char* const kArticle = R"html(<html><head><title>英雄攻略</title>
<style>.lead { color: #cc5428; font-size: 20px; } p { margin: 4px; }</style></head>
<body><p class="lead">出装思路</p>
<p><img src="/pic.png" width="100" height="60"></p>
<p><a href="/next.html" style="display:block;height:40px">下一篇</a></p></body></html>)html";

TEST_F(WebViewTest, HtmlStringWithStylePictureAndLink) {
    server().serve("/pic.png", png_bytes(lx::Color::rgb(0, 0.5, 1), lx::Size{100, 60}), 200,
                   "image/png");
    server().serve("/next.html", "<p>next</p>", 200, "text/html");
    // The link is refused at first, to check that a refused tap loads nothing.
    delegate_->refused = server().url("/next.html");
    show(kArticle, server().url("/article.html"));

    // A string load still asks the delegate, with the base address as the page's address.
    EXPECT_EQ(delegate_->events, (std::vector<std::string>{"ask " + server().url("/article.html"),
                                                           "start", "finish"}));
    EXPECT_EQ(web_->title(), "英雄攻略");
    EXPECT_EQ(web_->url(), server().url("/article.html"));
    ASSERT_TRUE(wait_until([this] { return server().request_count("/pic.png") == 1; }));

    // The picture comes through the image cache and the page is drawn with it.
    ASSERT_TRUE(wait_until([this] {
        // Retried until the picture lands: the view is rendered and the colour of the picture's
        // box read at (40, 70). rgb(0, 0.5, 1) is expected as rgb255(0, 128, 255).
        auto shot = lx::ViewRenderer::render(*web_, 1);
        auto surface = std::make_unique<lx::ImageSurface>(lx::Size{320, 400}, 1);
        surface->painter().draw_image(*shot, lx::Rect(0, 0, 320, 400));
        return surface->color_at(lx::Point{40, 70}) == lx::Color::rgb255(0, 128, 255);
    }));

    // A tap on the link asks the delegate; refused, nothing loads.
    const double content_height = web_->content_size().height;
    EXPECT_GT(content_height, 100);
    delegate_->events.clear();
    double link_y = 0;
    // Steps down 4 points at a time until tap_link_at reports a link.
    while (link_y < content_height && !web_->tap_link_at(lx::Point{20, link_y}))
        link_y += 4;
    ASSERT_LT(link_y, content_height);
    EXPECT_EQ(delegate_->events, (std::vector<std::string>{"link " + server().url("/next.html")}));
    EXPECT_EQ(server().request_count("/next.html"), 0);

    // Allowed, the link loads.
    delegate_->refused.clear();
    delegate_->events.clear();
    // A finger on the link (the view stands at the window's origin).
    driver().tap_at(lx::Point{20, link_y});
    ASSERT_TRUE(wait_until([this] { return finished(); }));
    EXPECT_EQ(delegate_->events,
              (std::vector<std::string>{"link " + server().url("/next.html"), "start", "finish"}));
    EXPECT_EQ(web_->url(), server().url("/next.html"));
}

// Pictures that land together lay the page out once, in the next frame, not once each.
TEST_F(WebViewTest, PicturesLandingTogetherLayThePageOutOnce) {
    constexpr int kPictures = 4;
    const std::string png = png_bytes(lx::Color::rgb(0, 0.5, 1), lx::Size{20, 30});
    std::string html;
    for (int i = 0; i < kPictures; ++i) {
        const std::string path = "/p" + std::to_string(i) + ".png";
        // serve_held keeps each reply back until release_held, so all four pictures land together.
        server().serve_held(path, png);
        html += "<img src=\"" + path + "\">";
    }
    show(html, server().url("/article.html"));
    ASSERT_TRUE(wait_until([this] {
        int asked = 0;
        for (int i = 0; i < kPictures; ++i)
            asked += server().request_count("/p" + std::to_string(i) + ".png");
        return asked == kPictures;
    }));
    const double height = web_->content_size().height;
    // The count before the pictures land, to see that they add exactly one layout.
    const std::uint64_t layouts = web_->layout_count();

    // Every picture comes back to the main queue before it runs, then a frame passes.
    server().release_held();
    // First the downloads and decodes finish on the blocking pool, then their results run on the
    // main queue. One window layout pass follows.
    ASSERT_TRUE(lx::ThreadPool::blocking().wait_until_idle(30));
    driver().drain();
    window().layout_if_needed();
    EXPECT_EQ(web_->layout_count(), layouts + 1);
    EXPECT_GT(web_->content_size().height, height);
}

TEST_F(WebViewTest, ScriptsNeverRun) {
    server().serve("/evil.js", "document.body.innerHTML = 'owned';", 200, "text/javascript");
    server().serve("/beacon", "", 200);
    show(R"html(<body onload="location='/beacon'"><script src="/evil.js"></script>
<script>document.write('<img src="/beacon">');</script>
<p id="t" onclick="fetch('/beacon')">正文</p><img src="/missing.png" onerror="fetch('/beacon')">
</body>)html",
         server().url("/page.html"));
    web_->tap_link_at(lx::Point{20, 10});
    // Gives anything the tap might start time to begin before counting requests.
    driver().advance(0.5);
    // Every fetch the page and the tap started has come back.
    ASSERT_TRUE(lx::ThreadPool::blocking().wait_until_idle(30));
    driver().drain();
    EXPECT_EQ(server().request_count("/evil.js"), 0);
    EXPECT_EQ(server().request_count("/beacon"), 0);
    EXPECT_EQ(delegate_->events.back(), "finish");
}

// A page whose layout would hold the main thread for seconds says it cannot be shown.
TEST_F(WebViewTest, TooComplexPageFails) {
    // Sixteen nested floats; WebPageTest finds a page like this too costly to lay out.
    std::string html;
    for (int i = 0; i < 16; ++i)
        html += "<div style='float:left'>浮";
    show(html, "http://127.0.0.1:9/");
    EXPECT_EQ(delegate_->events.back(), "fail " + std::to_string(lx::WebView::TooComplex));
    // After a TooComplex failure the view keeps no page and is not loading.
    EXPECT_FALSE(web_->has_page());
    EXPECT_FALSE(web_->is_loading());
}

TEST_F(WebViewTest, OnlyWebAddressesLoad) {
    // Every address that is not http(s) is refused before the delegate is asked.
    for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)html",
                                  "data:text/html,<p>x</p>", "ftp://127.0.0.1/x", "/relative"}) {
        SCOPED_TRACE(url);
        delegate_->events.clear();
        web_->load_request(url);
        // Only the failure is recorded, with no ask, so these are refused before the delegate
        // hears of them.
        EXPECT_EQ(delegate_->events,
                  (std::vector<std::string>{"fail " + std::to_string(lx::WebView::Refused)}));
        EXPECT_FALSE(web_->is_loading());
    }
    delegate_->events.clear();
    // A string load whose base is a file address is refused the same way.
    web_->load_html_string("<p>x</p>", "file:///etc/");
    EXPECT_EQ(delegate_->events,
              (std::vector<std::string>{"fail " + std::to_string(lx::WebView::Refused)}));
    EXPECT_FALSE(web_->has_page());

    // A link to a file leads nowhere, and a <base> naming a folder is ignored.
    show(R"html(<base href="file:///etc/">
<a href="file:///etc/passwd" style="display:block;height:50px">x</a>
<a href="passwd" style="display:block;height:50px">y</a><img src="file:///etc/hosts">)html",
         server().url("/page.html"));
    delegate_->refused = server().url("/passwd");
    delegate_->events.clear();
    // The file link is not a link at all: no event.
    EXPECT_FALSE(web_->tap_link_at(lx::Point{10, 20}));
    EXPECT_TRUE(delegate_->events.empty());
    EXPECT_TRUE(web_->tap_link_at(lx::Point{10, 75}));
    // The relative "passwd" resolves against the page's http address, not the file <base>.
    EXPECT_EQ(delegate_->events, (std::vector<std::string>{"link " + server().url("/passwd")}));
}

TEST_F(WebViewTest, RequestsLoadInOrderAndDecodeTheirCharset) {
    // The body is GB18030 bytes while the header says GBK; the title must decode back to the same
    // text.
    auto gbk = lx::TextEncoding::utf8_to_gb18030("<title>王者荣耀</title><p>新闻</p>");
    ASSERT_TRUE(gbk);
    server().serve("/gbk.html", *gbk, 200, "text/html; charset=GBK");
    web_->load_request(server().url("/gbk.html"));
    EXPECT_TRUE(web_->is_loading());
    ASSERT_TRUE(wait_until([this] { return finished(); }));
    EXPECT_EQ(delegate_->events,
              (std::vector<std::string>{"ask " + server().url("/gbk.html"), "start", "finish"}));
    EXPECT_EQ(web_->title(), "王者荣耀");

    // No reply at all fails; a refused start sends nothing.
    delegate_->events.clear();
    // Nothing answers on port 1, so the load starts and then fails with LoadFailed.
    web_->load_request("http://127.0.0.1:1/none");
    ASSERT_TRUE(wait_until([this] { return finished(); }));
    EXPECT_EQ(delegate_->events,
              (std::vector<std::string>{"ask http://127.0.0.1:1/none", "start",
                                        "fail " + std::to_string(lx::WebView::LoadFailed)}));
    delegate_->events.clear();
    delegate_->refused = server().url("/gbk.html");
    web_->load_request(server().url("/gbk.html"));
    EXPECT_EQ(delegate_->events, (std::vector<std::string>{"ask " + server().url("/gbk.html")}));
    // Refused at the ask, the load sends nothing, so the count stays at the first load's 1.
    EXPECT_EQ(server().request_count("/gbk.html"), 1);

    // A page larger than the cap fails as too large, not as a broken connection.
    delegate_->refused.clear();
    delegate_->events.clear();
    // One byte past the cap.
    server().serve_bytes("/huge.html", lx::WebView::kMaxPageBytes + 1, true);
    web_->load_request(server().url("/huge.html"));
    ASSERT_TRUE(wait_until([this] { return finished(); }));
    EXPECT_EQ(delegate_->events.back(), "fail " + std::to_string(lx::WebView::TooLarge));
}

TEST_F(WebViewTest, ScaleToFitAndFittingSize) {
    show(R"html(<div style="width:960px;height:300px;background:#eee">wide</div>)html", "");
    EXPECT_DOUBLE_EQ(web_->page_scale(), 1);
    EXPECT_GE(web_->content_size().width, 960);

    web_->set_scales_page_to_fit(true);
    // 976 is the width the page lays out at, the div's 960 and 16 more. Scaled to 320 wide, the
    // 316-point height shrinks by the same factor.
    EXPECT_NEAR(web_->page_scale(), 320.0 / 976, 0.01);
    EXPECT_NEAR(web_->content_size().width, 320, 1);
    EXPECT_NEAR(web_->content_size().height, 316 * web_->page_scale(), 2);

    // The fitting size follows the width asked for and leaves the laid-out page alone.
    show("<p>一段很长的文字，一段很长的文字，一段很长的文字，一段很长的文字。</p>", "");
    // A narrower width wraps the text onto more lines, so it is taller. At the view's own 320 the
    // size matches the laid-out page.
    const lx::Size narrow = web_->size_that_fits(lx::Size{100, 0});
    const lx::Size wide = web_->size_that_fits(lx::Size{600, 0});
    EXPECT_GT(narrow.height, wide.height);
    EXPECT_EQ(web_->size_that_fits(lx::Size{320, 0}), web_->content_size());
}

}  // namespace

/*
 * Tests the two banner ad views, BaiduBannerAd and QQBannerAd, against a local FixtureServer whose
 * address is stored in Settings. A Recorder delegate turns every callback into a string in order,
 * so each test compares the exact sequence of calls. The tests cover which JSON replies
 * BannerAdView::parse_reply accepts and which click addresses it keeps, failure when no address is
 * set, and the query a banner sends. They also cover refetching every refresh interval only while
 * the banner is in a view, decoding of oversized pictures, and the retry after a failed fetch.
 */
#include <atomic>
#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/Settings.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "services/BaiduBannerAd.h"
#include "services/QQBannerAd.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/PictureTest.h"

using nlohmann::json;

namespace {

// Everything a banner tells its owner, in order.
class Recorder : public BaiduBannerAdDelegate, public QQBannerAdDelegate {
public:
    // The banner asks its delegate for the publisher id; the server test checks that it arrives as
    // the publisher parameter.
    std::string baidu_publisher_id() override { return "pub 1"; }
    void baidu_banner_will_display(BaiduBannerAd&) override { events.push_back("will"); }
    void baidu_banner_failed_to_display(BaiduBannerAd&, const lx::Error& error) override {
        // Failures carry the error code, so the tests can tell NoAddress from LoadFailed.
        events.push_back("fail:" + std::to_string(error.code));
    }
    void baidu_banner_did_impress(BaiduBannerAd&) override { events.push_back("show"); }
    void baidu_banner_did_click(BaiduBannerAd&) override { events.push_back("click"); }

    void qq_banner_did_receive(QQBannerAd&) override { events.push_back("receive"); }
    void qq_banner_failed_to_receive(QQBannerAd&, const lx::Error& error) override {
        events.push_back("fail:" + std::to_string(error.code));
    }
    // Exposure is recorded as show, like the other banner's impression, so both sequences read
    // alike.
    void qq_banner_did_expose(QQBannerAd&) override { events.push_back("show"); }

    std::vector<std::string> events;
};

class BannerAdTest : public lx::test::PictureTest {
protected:
    // Settings are shared across tests, so the ad addresses set by each test are reset after it.
    void TearDown() override {
        PictureTest::TearDown();
        lx::Settings::shared().reset();
    }

    // Passed to the banners as a shared_ptr; its events stay readable after a banner is removed.
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(BannerAdTest, RepliesWithoutABannerAreRefused) {
    struct Case {
        const char* body;
        bool usable;
        const char* click_url;
    };
    // Each case gives a reply body, whether it yields a banner, and the click address kept. A
    // banner needs a non-empty text string, so an image_url alone, a numeric text, an array or
    // non-JSON is refused. A text banner is kept even when its click address is dropped: of these
    // cases, only the https address survives.
    const Case cases[] = {
        {R"({"text":"广告","click_url":"https://a.example/x"})", true, "https://a.example/x"},
        {R"j({"text":"广告","click_url":"javascript:alert(1)"})j", true, ""},
        {R"({"text":"广告","click_url":"file:///etc/passwd"})", true, ""},
        {R"({"image_url":"ftp://a.example/i.png"})", false, ""},
        {R"({"text":""})", false, ""},
        {R"({"text":5})", false, ""},
        {R"(["text"])", false, ""},
        {"not json", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        std::string image_url;
        // parse_reply also fills image_url as an out parameter, which these cases do not check.
        auto banner = BannerAdView::parse_reply(c.body, image_url);
        ASSERT_EQ(banner.has_value(), c.usable);
        if (banner) {
            EXPECT_EQ(banner->click_url, c.click_url);
        }
    }
}

TEST_F(BannerAdTest, WithoutAnAddressTheBannerFailsAndDrawsNothing) {
    // An address under a name reserved for examples is no address.
    for (const char* unset : {"", "https://ads.lingxi.example/baidu"}) {
        SCOPED_TRACE(unset);
        recorder_->events.clear();
        lx::Settings::shared().set(BaiduBannerAd::address_setting_key, unset);
        // The failure is checked right after start() with no wait, so with no usable address it is
        // reported before start returns.
        auto banner = lx::View::make<BaiduBannerAd>(BaiduBannerAdType::Banner,
                                                    lx::Rect(0, 0, 375, 50), recorder_, "7");
        window().add_subview(banner);
        banner->start();
        EXPECT_EQ(recorder_->events,
                  (std::vector<std::string>{"fail:" + std::to_string(BannerAdView::NoAddress)}));
        // No subview and no banner value: a failed banner draws nothing.
        EXPECT_TRUE(banner->subviews().empty());
        EXPECT_FALSE(banner->banner());
        banner->remove_from_superview();
    }
}

TEST_F(BannerAdTest, ABannerIsAskedWithItsIdsAndDrawn) {
    std::string query;
    server().handle("/baidu", [&query](const httplib::Request& request, httplib::Response& reply) {
        // Both query parameters are joined with | so that one comparison checks both.
        query = request.get_param_value("publisher") + "|" + request.get_param_value("unit");
        reply.set_content(json{{"text", "百度横幅"}}.dump(), "application/json");
    });
    lx::Settings::shared().set(BaiduBannerAd::address_setting_key, server().url("/baidu"));
    auto banner = lx::View::make<BaiduBannerAd>(BaiduBannerAdType::Banner,
                                                lx::Rect(0, 617, 375, 50), recorder_, "2417305");
    window().add_subview(banner);
    banner->start();
    ASSERT_TRUE(wait_until([&] { return banner->banner().has_value(); }));
    EXPECT_EQ(query, "pub 1|2417305");
    // will comes before show: the display is announced, then the impression.
    EXPECT_EQ(recorder_->events, (std::vector<std::string>{"will", "show"}));
    auto text = driver().find_text("百度横幅");
    ASSERT_TRUE(text);
    EXPECT_TRUE(driver().is_visible(*text));
    // No click address: the tap is counted but nothing opens.
    ASSERT_TRUE(driver().tap(text));
    EXPECT_EQ(recorder_->events.back(), "click");
    EXPECT_TRUE(application().opened_urls().empty());
}

TEST_F(BannerAdTest, TheQQBannerAsksAgainEveryRefreshIntervalWhileInAView) {
    server().serve("/qq", json{{"text", "腾讯横幅"}}.dump());
    lx::Settings::shared().set(QQBannerAd::address_setting_key, server().url("/qq"));
    auto banner = lx::View::make<QQBannerAd>(lx::Rect(0, 0, 320, 50), "1105348921", "70608");
    banner->set_delegate(recorder_);
    // A 30-second refresh, driven by the driver's clock rather than real time.
    banner->set_refresh_interval(30);
    window().add_subview(banner);
    banner->load_ad_and_show();
    ASSERT_TRUE(wait_until([&] { return banner->banner().has_value(); }));
    EXPECT_EQ(server().request_count("/qq"), 1);

    // At 29 seconds no refetch has happened yet; the extra 1.1 seconds crosses 30 and brings the
    // second request.
    driver().advance(29);
    EXPECT_EQ(server().request_count("/qq"), 1);
    driver().advance(1.1);
    // Each successful fetch adds receive then show, so four events mean that the second fetch was
    // shown.
    ASSERT_TRUE(wait_until([&] { return recorder_->events.size() == 4; }));
    EXPECT_EQ(server().request_count("/qq"), 2);
    EXPECT_EQ(recorder_->events, (std::vector<std::string>{"receive", "show", "receive", "show"}));

    banner->remove_from_superview();
    // After removal from its superview, 31 more seconds pass with no third request: refreshing
    // stops once the banner leaves the view.
    driver().advance(31);
    EXPECT_EQ(server().request_count("/qq"), 2);
}

// Any ad network's reply can name a PNG of 8192 x 8192, 64 KB here and 256 MiB decoded. The
// banner's picture is decoded for the banner: one no budget allows is no picture (the text
// shows), and a JPEG shrinks to the banner's pixels.
TEST_F(BannerAdTest, TheBannersPictureIsDecodedForTheBanner) {
    // Both pictures claim 8192 × 8192 pixels; the same text reply is served with each picture's
    // address in turn.
    server().serve("/bomb.png", lx::test::PictureBomb::png(8192, 8192), 200, "image/png");
    server().serve("/bomb.jpg", lx::test::PictureBomb::jpeg(8192, 8192), 200, "image/jpeg");
    lx::Settings::shared().set(QQBannerAd::address_setting_key, server().url("/qq"));
    for (const char* picture : {"/bomb.png", "/bomb.jpg"}) {
        server().serve("/qq",
                       json{{"text", "腾讯横幅"}, {"image_url", server().url(picture)}}.dump());
        auto banner = lx::View::make<QQBannerAd>(lx::Rect(0, 0, 320, 50), "1", "2");
        window().add_subview(banner);
        banner->load_ad_and_show();
        ASSERT_TRUE(wait_until([&] { return banner->banner().has_value(); })) << picture;
        const lx::ImageRef& image = banner->banner()->image;
        if (picture == std::string("/bomb.png")) {
            // The PNG cannot be decoded within budget, so the banner has no image but its text is
            // still drawn.
            EXPECT_FALSE(image);
            EXPECT_TRUE(driver().find_text("腾讯横幅"));
        } else {
            ASSERT_TRUE(image);
            // The JPEG is decoded at the banner's size in device pixels, so its width is that of
            // 320 points on the current device.
            EXPECT_EQ(image->pixel_width(), lx::Device::current().pixels_for({320, 50}).width);
        }
        banner->remove_from_superview();
    }
}

TEST_F(BannerAdTest, AFailedFetchIsReportedAndTriedAgainLater) {
    // A 503 status counts as a failed load.
    server().serve("/qq", "busy", 503);
    lx::Settings::shared().set(QQBannerAd::address_setting_key, server().url("/qq"));
    auto banner = lx::View::make<QQBannerAd>(lx::Rect(0, 0, 320, 50), "1", "2");
    banner->set_delegate(recorder_);
    banner->set_refresh_interval(30);
    window().add_subview(banner);
    banner->load_ad_and_show();
    ASSERT_TRUE(wait_until([&] { return !recorder_->events.empty(); }));
    EXPECT_EQ(recorder_->events,
              (std::vector<std::string>{"fail:" + std::to_string(BannerAdView::LoadFailed)}));
    // A failed load leaves the view without subviews.
    EXPECT_TRUE(banner->subviews().empty());
    // 30.1 seconds later the banner fetches again on its refresh interval; a second recorded event
    // shows the retry happened.
    driver().advance(30.1);
    ASSERT_TRUE(wait_until([&] { return recorder_->events.size() == 2; }));
}

}  // namespace

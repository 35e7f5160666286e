#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/Device.h"
#include "platform/ui/WebPage.h"
#include "platform/widgets/PictureLink.h"
#include "platform/widgets/RemoteImageCache.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/SharedLink.h"
#include "tests/support/TrickledBody.h"

namespace lx {
namespace {

// A web page's pictures, fetched and decoded off the main thread through the RemoteImageCache.
class WebPagePicturesTest : public test::AppHomeTest {
protected:
    void SetUp() override {
        AppHomeTest::SetUp();
        RemoteImageCache::shared().clear_memory();
    }

    litehtml::size size_of(WebPage& page, const std::string& src) {
        litehtml::size size;
        page.get_image_size(src.c_str(), "", size);
        return size;
    }

    test::FixtureServer server;
};

// Any page can hold a PNG of 8192 x 8192, 64 KB here and 256 MiB decoded. Its pictures are
// decoded no wider than the screen: one no budget allows keeps a box saying so; a JPEG shrinks
// to the screen's width and lays out at its own size still.
TEST_F(WebPagePicturesTest, PicturesAreDecodedNoWiderThanTheScreen) {
    server.serve("/bomb.png", test::PictureBomb::png(8192, 8192), 200, "image/png");
    server.serve("/bomb.jpg", test::PictureBomb::jpeg(8192, 4096), 200, "image/jpeg");
    int arrived = 0;
    WebPage page(R"(<p><img src="/bomb.png"><img src="/bomb.jpg"></p>)", server.url("/a.html"),
                 [&arrived] { ++arrived; });
    page.layout(320, true);
    ASSERT_TRUE(RunLoop::main().run_until([&] { return arrived == 2; }, 30));
    settle_background_work();

    EXPECT_EQ(size_of(page, "/bomb.png").width, WebPage::kMissingPictureWidth);
    const litehtml::size jpeg = size_of(page, "/bomb.jpg");
    EXPECT_EQ(jpeg.width, 8192);
    EXPECT_EQ(jpeg.height, 4096);
    const int screen_width = Device::current().screen_pixels().width;
    const ImageRef decoded =
        RemoteImageCache::shared().cached(server.url("/bomb.jpg"), {screen_width, 0});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixel_width(), screen_width);
    EXPECT_EQ(arrived, 2);
}

// A picture that does not come keeps a box where the page asked for it (its own size where the
// page gave one), saying why: the player sees that something is missing, and what.
TEST_F(WebPagePicturesTest, APictureThatDoesNotComeKeepsABoxSayingWhy) {
    server.serve("/bomb.png", test::PictureBomb::png(8192, 8192), 200, "image/png");
    server.serve("/junk.png", "<html>no picture</html>", 200, "text/html");
    server.serve("/missing.png", "", 404, "image/png");
    int arrived = 0;
    WebPage page(R"(<div style="margin:0"><img src="/bomb.png" width="200" height="100"></div>)"
                 R"(<div><img src="/junk.png"></div><div><img src="/missing.png"></div>)",
                 server.url("/a.html"), [&arrived] { ++arrived; });
    page.layout(320, false);
    ASSERT_TRUE(RunLoop::main().run_until([&] { return arrived == 3; }, 30));
    EXPECT_TRUE(page.needs_layout());
    page.layout(320, false);

    for (const char* path : {"/bomb.png", "/junk.png", "/missing.png"}) {
        EXPECT_EQ(size_of(page, path).width, WebPage::kMissingPictureWidth) << path;
        EXPECT_EQ(size_of(page, path).height, WebPage::kMissingPictureHeight) << path;
    }
    // The bomb's box is the page's 200 x 100, the others the box of a picture of no size.
    EXPECT_GE(page.content_size().height, 100 + 2 * WebPage::kMissingPictureHeight);
    EXPECT_LT(page.content_size().height, 3 * WebPage::kMissingPictureHeight + 40);
    ImageSurface surface({320, 480}, 1);
    surface.painter().fill_rect({0, 0, 320, 480}, Color::white());
    page.draw(surface.painter(), Rect(0, 0, 320, 480));
    EXPECT_NE(surface.color_at({20, 20}), Color::white());
    EXPECT_EQ(RemoteImageCache::refusal(server.url("/bomb.png")),
              PictureDownloads::Refusal::TooLarge);
}

// A picture a page shows may be as large as the photo browser takes: a 6 MB PNG shows.
TEST_F(WebPagePicturesTest, APictureOfSixMegabytesShows) {
    ImageSurface surface({30, 20}, 1);
    surface.painter().fill_rect({0, 0, 30, 20}, Color::red());
    const auto file = home() / "small.png";
    ASSERT_TRUE(surface.write_png(file.string()));
    std::string png = FileSystem::read_file(file, 64 * 1024).value_or("");
    ASSERT_FALSE(png.empty());
    png.resize(6 * 1024 * 1024);  // nothing after the end of a PNG is read
    server.serve("/large.png", png, 200, "image/png");
    int arrived = 0;
    WebPage page(R"(<img src="/large.png">)", server.url("/a.html"), [&arrived] { ++arrived; });
    page.layout(320, false);
    ASSERT_TRUE(RunLoop::main().run_until([&] { return arrived == 1; }, 30));
    EXPECT_EQ(size_of(page, "/large.png").width, 30);
}

// Each picture in flight holds a body, a decode and the picture on its way, and shares the
// one link: a page's pictures go six at once, as a browser's connections to a site, however
// many it names.
TEST_F(WebPagePicturesTest, APageFetchesSixPicturesAtOnce) {
    constexpr int kPictures = 12;
    std::string html;
    for (int i = 0; i < kPictures; ++i) {
        const std::string path = "/s" + std::to_string(i) + ".jpg";
        server.serve_slow(path, test::PictureBomb::jpeg(64, 64), std::chrono::milliseconds(600),
                          200, "image/jpeg");
        html += "<img src=\"" + path + "\">";
    }
    const auto asked = [&] {
        int count = 0;
        for (int i = 0; i < kPictures; ++i)
            count += server.request_count("/s" + std::to_string(i) + ".jpg");
        return count;
    };
    int arrived = 0;
    WebPage page(html, server.url("/a.html"), [&arrived] { ++arrived; });
    RunLoop::main().run_until([&] { return asked() >= PictureLink::kTurns; }, 30);
    RunLoop::main().run_until([] { return false; }, 0.2);
    EXPECT_EQ(asked(), PictureLink::kTurns);
    ASSERT_TRUE(RunLoop::main().run_until([&] { return arrived == kPictures; }, 30));
    EXPECT_EQ(asked(), kPictures);
}

// On the one link every picture shares, a page's pictures in or near the part drawn go before
// those a long way down the page, which wait where they are and come whole after, asked once.
TEST_F(WebPagePicturesTest, PicturesInViewTakeTheLinkBeforeThoseFarDownThePage) {
    auto link = std::make_shared<test::SharedLink>(2 * 1024 * 1024);
    const std::string photo = test::PictureBomb::jpeg(64, 64) + std::string(1024 * 1024, '\0');
    server.serve_on_link("/top.jpg", photo, link);
    server.serve_on_link("/far.jpg", photo, link);
    WebPage page(R"(<img src="/top.jpg"><div style="height:4000px"></div><img src="/far.jpg">)",
                 server.url("/a.html"), [] {});
    page.layout(320, false);
    ImageSurface surface({320, 480}, 1);
    page.draw(surface.painter(), Rect(0, 0, 320, 480));

    ASSERT_TRUE(RunLoop::main().run_until([&] { return size_of(page, "/top.jpg").width > 0; }, 30));
    // Shared evenly, the two would end together.
    EXPECT_LT(server.bytes_sent("/far.jpg"), photo.size() / 2);
    ASSERT_TRUE(RunLoop::main().run_until([&] { return size_of(page, "/far.jpg").width > 0; }, 30));
    EXPECT_EQ(server.request_count("/far.jpg"), 1);
    EXPECT_EQ(server.bytes_sent("/far.jpg"), photo.size());
}

// A page closed while its pictures come on a slow link takes their downloads with it.
TEST_F(WebPagePicturesTest, AClosedPageEndsItsDownloads) {
    test::TrickledBody slow(4 * 1024 * 1024, true, 1024, std::chrono::milliseconds(20));
    // Stopped before the body it sends goes.
    test::FixtureServer slow_server;
    slow_server.handle("/slow.jpg", [&slow](const auto& request, auto& response) {
        slow.handle(request, response);
    });
    auto page =
        std::make_unique<WebPage>(R"(<img src="/slow.jpg">)", slow_server.url("/a.html"), [] {});
    ASSERT_TRUE(RunLoop::main().run_until([&] { return slow.sent() > 0; }, 30));
    page.reset();
    EXPECT_TRUE(slow.wait_until_dropped(10));
    slow.finish();
}

// An article of a hundred photos holds the pictures near the screen, not all it ever decoded:
// past the page's budget, the pixels of those the last draw did not show go, and a picture drawn
// again is decoded again from the bytes the cache kept, without laying the page out again.
TEST_F(WebPagePicturesTest, APageKeepsItsDecodedPicturesWithinABudget) {
    constexpr int kPictures = 24;
    std::string html;
    for (int i = 0; i < kPictures; ++i) {
        const std::string path = "/p" + std::to_string(i) + ".jpg";
        server.serve(path, test::PictureBomb::jpeg(1024, 1024), 200, "image/jpeg");
        html += "<div><img src=\"" + path + "\"></div>";
    }
    int arrived = 0;
    WebPage page(html, server.url("/a.html"), [&arrived] { ++arrived; });
    page.layout(320, true);
    ASSERT_TRUE(RunLoop::main().run_until([&] { return arrived == kPictures; }, 60));
    page.layout(320, true);
    EXPECT_LE(page.picture_bytes(), WebPage::kPicturesBytes);

    // Scrolled from the top to the end: the top's pictures are the longest undrawn.
    ImageSurface surface({320, 480}, 1);
    const double height = page.content_size().height;
    for (double y = 0; y < height; y += 240) {
        page.draw(surface.painter(), Rect(0, y, 320, 480));
        RunLoop::main().run_until([] { return false; }, 0.05);
    }
    settle_background_work();
    RunLoop::main().drain();
    EXPECT_LE(page.picture_bytes(), WebPage::kPicturesBytes);

    // Back at the top, from the disk: the cache's memory is gone too.
    RemoteImageCache::shared().clear_memory();
    const int before = arrived;
    surface.painter().fill_rect({0, 0, 320, 480}, Color::white());
    page.draw(surface.painter(), Rect(0, 0, 320, 480));
    EXPECT_EQ(surface.color_at({160, 100}), Color::white());
    settle_background_work();
    RunLoop::main().drain();
    EXPECT_GT(arrived, before);
    EXPECT_FALSE(page.needs_layout());
    page.draw(surface.painter(), Rect(0, 0, 320, 480));
    EXPECT_NE(surface.color_at({160, 100}), Color::white());
    EXPECT_EQ(server.request_count("/p0.jpg"), 1);
}

}  // namespace
}  // namespace lx

#include <gtest/gtest.h>

#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/WebPage.h"
#include "platform/widgets/RemoteImageCache.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/PictureBomb.h"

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
// decoded no wider than the screen: one no budget allows is left out as a picture that does
// not decode is; a JPEG shrinks to the screen's width and lays out at its own size still.
TEST_F(WebPagePicturesTest, PicturesAreDecodedNoWiderThanTheScreen) {
    server.serve("/bomb.png", test::PictureBomb::png(8192, 8192), 200, "image/png");
    server.serve("/bomb.jpg", test::PictureBomb::jpeg(8192, 4096), 200, "image/jpeg");
    int arrived = 0;
    WebPage page(R"(<p><img src="/bomb.png"><img src="/bomb.jpg"></p>)", server.url("/a.html"),
                 [&arrived] { ++arrived; });
    page.layout(320, true);
    ASSERT_TRUE(RunLoop::main().run_until([&] { return arrived == 1; }, 30));
    settle_background_work();

    EXPECT_EQ(size_of(page, "/bomb.png").width, 0);
    const litehtml::size jpeg = size_of(page, "/bomb.jpg");
    EXPECT_EQ(jpeg.width, 8192);
    EXPECT_EQ(jpeg.height, 4096);
    const int screen_width = Device::current().screen_pixels().width;
    const ImageRef decoded =
        RemoteImageCache::shared().cached(server.url("/bomb.jpg"), {screen_width, 0});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixel_width(), screen_width);
    EXPECT_EQ(arrived, 1);
}

}  // namespace
}  // namespace lx

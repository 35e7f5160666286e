/*
 * Drives WGlobalDataMng's download of update-asset images against the fixture's local server_.
 * configure() sets the remote configuration that supplies the URL prefix.
 * add_load_task_update_asset_image starts a download and returns at once, so those tests poll
 * until the file appears under get_update_assets_image_path. Tests that check their results
 * straight after down_load_update_asset_image returns depend on that call having finished its
 * work. The tests cover one download per name regardless of letter case, refusal of unsafe names,
 * falling back to the content server root, size and format limits, decoding within a budget, and
 * stalled downloads not blocking the serial queue.
 */
#include <httplib.h>

#include <mutex>

#include "gamedata/WImageMgr.h"
#include "gamedata/WUIImage.h"
#include "platform/dispatch/ThreadPool.h"
#include "tests/gamedata/DataTestSupport.h"
#include "tests/support/HeldDecodeBudget.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/SerialProbe.h"

namespace {

using AssetDownloadTest = DataTest;

// Spins the main run loop until the file exists or the limit of 20 runs out, and returns false on
// timeout. ASSERT_TRUE then stops the test before it reads a file that is not there.
bool wait_for_file(const std::filesystem::path& path) {
    return lx::RunLoop::main().run_until([&] { return lx::FileSystem::exists(path); }, 20);
}

TEST_F(AssetDownloadTest, ANameIsDownloadedOncePerRunWhateverItsCase) {
    const std::string png = png_bytes(4);
    server_.serve("/img/hero_libai.jpg", png);
    configure({{"ios_update_asset_url_prefix_v2", server_.url("/img")}});
    auto& mng = WGlobalDataMng::shareInstance();
    mng.add_load_task_update_asset_image("hero_libai.jpg");
    // This name differs only in letter case. The single request counted at the end shows it maps
    // to the same asset.
    mng.add_load_task_update_asset_image("HERO_LIBAI.JPG");
    // The file is stored under the lower-case form of the name.
    auto stored = WGlobalDataMng::get_update_assets_image_path() / "hero_libai.jpg";
    ASSERT_TRUE(wait_for_file(stored));
    // The read is capped at max_asset_image_bytes, the same limit a stored download is held to.
    EXPECT_EQ(lx::FileSystem::read_file(stored, WGlobalDataMng::max_asset_image_bytes), png);
    // This repeat comes after the file is stored. The count below still expects exactly one
    // request.
    mng.add_load_task_update_asset_image("hero_libai.jpg");
    EXPECT_EQ(server_.request_count("/img/hero_libai.jpg"), 1);
}

TEST_F(AssetDownloadTest, NamesArePercentEncodedAndUnsafeNamesRefused) {
    // Written on the server's handler thread, read here.
    std::mutex target_mutex;
    std::string requested_target;
    const std::string png = png_bytes(4);
    // A custom handler records the raw request target, so the test sees the encoding the client
    // actually sent rather than a decoded path.
    server_.handle("/img/skin_李白_1.jpg",
                   [&](const httplib::Request& request, httplib::Response& response) {
                       std::lock_guard lock(target_mutex);
                       requested_target = request.target;
                       response.set_content(png, "image/png");
                   });
    // These two names are served, so a zero request count later proves the client refused them,
    // rather than trying and failing.
    server_.serve("/img/a b.jpg", png);
    server_.serve("/img/.hidden.jpg", png);
    // This prefix ends in a slash, unlike the other tests. The expected target "/img/skin_…" has
    // only one slash, so the join must not double it.
    configure({{"ios_update_asset_url_prefix_v2", server_.url("/img/")}});
    auto& mng = WGlobalDataMng::shareInstance();
    // Refused names: a parent-folder climb, a separator of either kind, a hidden leading dot, a
    // query mark, a space, and the empty name.
    for (const char* unsafe :
         {"../hero_a.jpg", "a/b.jpg", ".hidden.jpg", "a\\b.jpg", "x?y.jpg", "a b.jpg", ""})
        mng.add_load_task_update_asset_image(std::string(unsafe));
    // A missing name is ignored in the same way.
    mng.add_load_task_update_asset_image(std::nullopt);

    mng.add_load_task_update_asset_image("skin_李白_1.jpg");
    ASSERT_TRUE(wait_for_file(WGlobalDataMng::get_update_assets_image_path() / "skin_李白_1.jpg"));
    {
        std::lock_guard lock(target_mutex);
        // The non-ASCII characters go out as percent-encoded UTF-8 bytes, while ASCII letters,
        // digits, underscores and the dot pass through unchanged.
        EXPECT_EQ(requested_target, "/img/skin_%E6%9D%8E%E7%99%BD_1.jpg");
    }
    EXPECT_EQ(server_.request_count("/img/a b.jpg") + server_.request_count("/img/.hidden.jpg"), 0);
    // Exactly one entry in the folder: neither the refused names nor any partial files left
    // anything behind.
    EXPECT_EQ(lx::FileSystem::list_directory(WGlobalDataMng::get_update_assets_image_path()).size(),
              1u);
}

TEST_F(AssetDownloadTest, WithoutAPrefixTheContentServerRootServes) {
    // The content server URL is set directly in the settings, not through the remote configuration
    // that configure() controls.
    lx::Settings::shared().set("content_server_url", server_.url());
    server_.serve("/item_tiejian.jpg", png_bytes(4));
    server_.serve("/item_duanjian.jpg", png_bytes(4));
    // Missing and empty (the bundled value) alike.
    auto& mng = WGlobalDataMng::shareInstance();
    // This configuration leaves out the prefix key altogether. The later one gives it as an empty
    // string, and both must download from the server root.
    configure({{"ios_show_mobi_ad", "NO"}});
    mng.add_load_task_update_asset_image("item_tiejian.jpg");
    EXPECT_TRUE(wait_for_file(WGlobalDataMng::get_update_assets_image_path() / "item_tiejian.jpg"));
    configure({{"ios_update_asset_url_prefix_v2", ""}});
    mng.add_load_task_update_asset_image("item_duanjian.jpg");
    EXPECT_TRUE(
        wait_for_file(WGlobalDataMng::get_update_assets_image_path() / "item_duanjian.jpg"));
}

TEST_F(AssetDownloadTest, OnlyAnImageOfAtMostTwoMegabytesIsStored) {
    configure({{"ios_update_asset_url_prefix_v2", server_.url("/img")}});
    const std::string png = png_bytes(8);
    // hero_a is not an image and hero_b is a cut-off PNG, so neither may be stored.
    server_.serve("/img/hero_a.jpg", "<html>not found</html>");
    server_.serve("/img/hero_b.jpg", png.substr(0, png.size() / 2));
    // A real picture padded past the cap (a PNG reader stops at its end chunk).
    server_.serve("/img/hero_c.jpg", png + std::string(WGlobalDataMng::max_asset_image_bytes, 0));
    // A real picture with only 1000 bytes of padding stays under the cap. It is the only download
    // expected to be kept.
    server_.serve("/img/hero_d.jpg", png + std::string(1000, 0));
    auto& mng = WGlobalDataMng::shareInstance();
    for (const char* name : {"hero_a.jpg", "hero_b.jpg", "hero_c.jpg", "hero_d.jpg"})
        mng.down_load_update_asset_image(name);
    // The oversized body is fetched once and then refused, not retried.
    EXPECT_EQ(server_.request_count("/img/hero_c.jpg"), 1);
    EXPECT_EQ(lx::FileSystem::list_directory(WGlobalDataMng::get_update_assets_image_path()),
              (std::vector<std::string>{"hero_d.jpg"}));
}

// The names come from anyone's post: what they lead to is decoded as every outside picture is,
// when it is downloaded and when it is drawn, and kept no larger than an icon needs.
TEST_F(AssetDownloadTest, AGameImageIsDecodedWithinTheBudgetShrunkToAnIcon) {
    configure({{"ios_update_asset_url_prefix_v2", server_.url("/img")}});
    // A 1024×512 picture is expected to come back as 512×256, with its pixel height equal to
    // WUIImage::kMaxShownPixels. Both sides are halved, so the 2:1 shape is kept.
    server_.serve("/img/hero_wide.jpg", lx::test::PictureBomb::png(1024, 512));
    server_.serve("/img/hero_bomb.jpg", lx::test::PictureBomb::png(8192, 8192));
    auto& mng = WGlobalDataMng::shareInstance();
    // The download and the later asset_image lookup are each run through waits_for_decode_budget.
    // Both steps are expected to go through the decode budget.
    EXPECT_TRUE(lx::test::waits_for_decode_budget(
        [&] { mng.down_load_update_asset_image("hero_wide.jpg"); }));
    lx::ImageRef wide;
    EXPECT_TRUE(
        lx::test::waits_for_decode_budget([&] { wide = WImageMgr::asset_image("hero_wide.jpg"); }));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->pixel_height(), WUIImage::kMaxShownPixels);
    EXPECT_EQ(wide->size(), lx::Size(512, 256));

    // A quarter of a gigabyte of pixels in 64 KB: never decoded whole.
    mng.down_load_update_asset_image("hero_bomb.jpg");
    // The 8192×8192 picture may be refused outright. If an image does come back, its width must
    // not exceed kMaxShownPixels, and its size must be 4096×4096, half of each side.
    if (const auto bomb = WImageMgr::asset_image("hero_bomb.jpg")) {
        EXPECT_LE(bomb->pixel_width(), WUIImage::kMaxShownPixels);
        EXPECT_EQ(bomb->size(), lx::Size(4096, 4096));
    }
}

TEST_F(AssetDownloadTest, HangingImageDownloadsHoldNoSerialTaskBack) {
    configure({{"ios_update_asset_url_prefix_v2", server_.url("/img")}});
    auto& mng = WGlobalDataMng::shareInstance();
    // Each of the 32 names is served with serve_held, which leaves its download waiting.
    for (int i = 0; i < 32; ++i) {
        const std::string name = "hero_slow" + std::to_string(i) + ".jpg";
        server_.serve_held("/img/" + name, "late");
        mng.add_load_task_update_asset_image(name);
    }

    // A task on the serial queue must still run while all 32 downloads are waiting, so the
    // downloads do not occupy that queue.
    EXPECT_TRUE(lx::test::serial_task_runs_within(30));

    server_.release_held();
    // After the held replies are released, the blocking pool must drain, so that no download
    // thread lives on into the next test.
    EXPECT_TRUE(lx::ThreadPool::blocking().wait_until_idle(30));
}

}  // namespace

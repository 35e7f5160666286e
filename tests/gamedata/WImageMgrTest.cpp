#include <string>
#include <thread>
#include <vector>

#include "gamedata/WImageMgr.h"
#include "platform/graphics/ImageSurface.h"
#include "tests/gamedata/DataTestSupport.h"

namespace {

class WImageMgrTest : public DataTest {
protected:
    // A PNG of a size in points (scale 2), so each file can be told apart by its size.
    static void write_image(const std::filesystem::path& path, double side) {
        lx::FileSystem::create_directories(path.parent_path());
        lx::ImageSurface surface({side, side}, 2);
        surface.painter().fill_rect({0, 0, side, side}, lx::Color::red());
        ASSERT_TRUE(surface.write_png(path.string()));
    }

    std::filesystem::path built_in(const std::string& name) {
        return bundle_ / "assets" / "img" / name;
    }
    std::filesystem::path downloaded(const std::string& name) {
        return WGlobalDataMng::get_update_assets_image_path() / name;
    }
};

TEST_F(WImageMgrTest, BuiltInGameImagesComeBeforeDownloadedOnes) {
    write_image(built_in("hero_libai.jpg"), 10);
    write_image(downloaded("hero_libai.jpg"), 20);
    write_image(downloaded("item_tiejian.jpg"), 30);
    auto hero = WImageMgr::hero_image("libai");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->size(), (lx::Size{10, 10}));
    ASSERT_TRUE(WImageMgr::item_image("tiejian"));
    EXPECT_EQ(WImageMgr::item_image("tiejian")->size(), (lx::Size{30, 30}));
    // Found images are cached: a file removed afterwards is still served.
    lx::FileSystem::remove(built_in("hero_libai.jpg"));
    EXPECT_EQ(WImageMgr::hero_image("libai"), hero);
}

TEST_F(WImageMgrTest, GameImagesNothingShowsAreLetGoPastTheirBound) {
    // 400 points at scale 2: 2.5 MB of pixels each, so two pass the bound.
    for (const char* key : {"a", "b", "c"})
        write_image(built_in(std::string("hero_") + key + ".jpg"), 400);
    std::weak_ptr<const lx::Image> unshown = WImageMgr::hero_image("a");
    auto shown = WImageMgr::hero_image("b");
    WImageMgr::hero_image("c");
    EXPECT_TRUE(unshown.expired());
    WImageMgr::hero_image("a");
    WImageMgr::hero_image("c");
    // Still on a screen: found, not decoded again.
    EXPECT_EQ(WImageMgr::hero_image("b"), shown);
}

TEST_F(WImageMgrTest, AMissingGameImageIsQueuedOnceAndShowsOnceDownloaded) {
    configure({{"ios_update_asset_url_prefix_v2", server_.url("/img")}});
    EXPECT_EQ(WImageMgr::rune_image("7"), nullptr);
    EXPECT_EQ(WImageMgr::asset_image("RUNE_7.JPG"), nullptr);
    EXPECT_EQ(WImageMgr::skill_image("../x"), nullptr);
    // Nothing is served yet: the one download fails, and a failed name is not asked again.
    ASSERT_TRUE(lx::RunLoop::main().run_until(
        [&] { return server_.request_count("/img/rune_7.jpg") == 1; }, 20));
    EXPECT_EQ(WImageMgr::rune_image("7"), nullptr);

    write_image(downloaded("rune_7.jpg"), 12);
    auto rune = WImageMgr::rune_image("7");
    ASSERT_TRUE(rune);
    EXPECT_EQ(rune->size(), (lx::Size{12, 12}));
    EXPECT_EQ(server_.request_count("/img/rune_7.jpg"), 1);
}

// Lists' icons decode on the icon worker and come back on the main thread, never inside the
// call; requests for one name while it decodes share the decode.
TEST_F(WImageMgrTest, LoadedGameImagesComeBackOnTheMainThreadSharingOneDecode) {
    configure({{"ios_update_asset_url_prefix_v2", server_.url("/img")}});
    write_image(built_in("hero_libai.jpg"), 10);
    EXPECT_EQ(WImageMgr::cached_asset_image("hero_libai.jpg"), nullptr);
    std::vector<lx::ImageRef> landed;
    std::vector<std::string> missing;
    const auto main_thread = std::this_thread::get_id();
    for (int i = 0; i < 2; ++i) {
        WImageMgr::load_asset_image("hero_libai.jpg", [&](lx::ImageRef image) {
            EXPECT_EQ(std::this_thread::get_id(), main_thread);
            landed.push_back(std::move(image));
        });
    }
    WImageMgr::load_asset_image("rune_7.jpg", [&](lx::ImageRef image) {
        if (!image)
            missing.push_back("rune_7.jpg");
    });
    EXPECT_TRUE(landed.empty());
    EXPECT_EQ(WImageMgr::pending_icon_work(), 3u);
    ASSERT_TRUE(
        lx::RunLoop::main().run_until([] { return WImageMgr::pending_icon_work() == 0; }, 10));
    ASSERT_EQ(landed.size(), 2u);
    ASSERT_NE(landed[0], nullptr);
    EXPECT_EQ(landed[0], landed[1]);
    EXPECT_EQ(landed[0], WImageMgr::cached_asset_image("hero_libai.jpg"));
    // A missing image comes back as nothing and is queued for download.
    EXPECT_EQ(missing, std::vector<std::string>{"rune_7.jpg"});
    EXPECT_TRUE(lx::RunLoop::main().run_until(
        [&] { return server_.request_count("/img/rune_7.jpg") == 1; }, 20));
}

TEST_F(WImageMgrTest, InterfaceImagesAndTheTwoStretchableNames) {
    write_image(bundle_ / "com_image" / "XXXXReg_btn.png", 30);
    write_image(bundle_ / "com_image" / "icon_gold.png", 12);
    for (int i = 0; i < 2; ++i) {
        auto button = WImageMgr::com_image("XXXXReg_btn.png");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->cap_insets(), (lx::EdgeInsets{10, 10, 10, 10}));
    }
    ASSERT_TRUE(WImageMgr::com_image("icon_gold.png"));
    EXPECT_EQ(WImageMgr::com_image("icon_gold.png")->cap_insets(), lx::EdgeInsets{});
    EXPECT_EQ(WImageMgr::com_image("missing.png"), nullptr);
}

}  // namespace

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

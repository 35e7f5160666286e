#include "datascreens/WHeroSkinViewController.h"

#include <gtest/gtest.h>

#include "datascreens/WHeroSkinCell.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/widgets/PhotoBrowser.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/datascreens/FixtureDataTest.h"
#include "tests/support/TestFiles.h"
#include "toolkit/WHFTableView.h"

using nlohmann::json;

namespace {

// Builds count skins keyed hero_1 to hero_count, each named "皮" plus its key and pointing at
// loopback addresses; for example skins("a", 2) gives keys a_1 and a_2.
json skins(const std::string& hero, int count) {
    json list = json::array();
    for (int i = 1; i <= count; ++i) {
        const std::string key = hero + "_" + std::to_string(i);
        list.push_back(json{{"key", key},
                            {"name", "皮" + key},
                            {"portrait", "http://127.0.0.1:9/" + key + ".jpg"},
                            {"screenshot", json::array({"http://127.0.0.1:9/" + key + "_s.jpg"})}});
    }
    return list;
}

class WHeroSkinViewControllerTest : public FixtureDataTest {
protected:
    void SetUp() override {
        FixtureDataTest::SetUp();
        json b_skins = skins("b", 3);
        // b_3 keeps its portrait, but its screenshot is a string instead of a list; in the listed
        // order it is entry 7, after a_1 to a_5 and then b_1 and b_2.
        b_skins[2]["screenshot"] = "not a list";
        // Only a, b and c have skin lists (5 + 3 + 1 = 9 skins): d has no skin key and e's is not
        // a list, so neither adds anything; c has no name.
        install_heroes(json::array({
            json{{"key", "a"}, {"name", "甲"}, {"skin", skins("a", 5)}},
            json{{"key", "b"}, {"name", "乙"}, {"skin", b_skins}},
            json{{"key", "c"}, {"skin", skins("c", 1)}},
            json{{"key", "d"}, {"name", "丁"}},
            json{{"key", "e"}, {"name", "戊"}, {"skin", "not a list"}},
        }));
    }

    std::shared_ptr<WHeroSkinViewController> open() {
        auto screen = push(lx::ViewController::make<WHeroSkinViewController>());
        // The HUD staying visible means loading never finished; the check records a failure but
        // still returns the screen.
        EXPECT_TRUE(wait_until([] { return !lx::ProgressHUD::is_visible(); }));
        settle();
        // Forces layout so that table rows and cell frames exist before the tests read them.
        screen->view()->layout_if_needed();
        return screen;
    }

    // Section 0 holds every row; the cast gives null if the cell is not a WHeroSkinCell.
    static std::shared_ptr<WHeroSkinCell> row(WHeroSkinViewController& screen, int index) {
        return std::dynamic_pointer_cast<WHeroSkinCell>(
            screen.table()->cell_for_row_at({0, index}));
    }

    static std::string label_text(WHeroSkinCell& cell, int tag) {
        auto label = std::dynamic_pointer_cast<lx::Label>(cell.view_with_tag(tag));
        return label ? label->text() : "<none>";
    }

    std::shared_ptr<lx::PhotoBrowser> shown_browser(WHeroSkinViewController& screen) {
        // The browser is presented wrapped in a navigation controller, so it is read as that
        // controller's top view controller.
        auto navigation =
            std::dynamic_pointer_cast<lx::NavigationController>(screen.presented_view_controller());
        return navigation
                   ? std::dynamic_pointer_cast<lx::PhotoBrowser>(navigation->top_view_controller())
                   : nullptr;
    }
};

TEST_F(WHeroSkinViewControllerTest, NineSkinsInHeroOrderTakeThreeRows) {
    auto screen = open();
    EXPECT_EQ(screen->label_title()->text(), "王者皮肤");
    // The table sits 44 below the top and leaves 50 at the bottom: on the 375 x 667 default screen
    // its height is 667 - 44 - 50 = 573.
    EXPECT_EQ(screen->table()->frame(), lx::Rect(0, 44, 375, 667 - 44 - 50));
    ASSERT_EQ(screen->array_show().size(), 9u);
    EXPECT_EQ(screen->array_show()[5]->value("key", ""), "b_1");
    EXPECT_EQ(screen->array_show()[5]->value(WHeroSkinCell::kHeroNameKey, ""), "乙");
    // Four slots a row: 9 skins fill rows of 4, 4 and 1, so 3 rows.
    EXPECT_EQ(screen->table()->number_of_rows_in_section(0), 3);

    auto first = row(*screen, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(label_text(*first, 400), "皮a_1");
    EXPECT_EQ(label_text(*first, 500), "甲");
    // The last row shows one skin, of the hero without a name, and hides three slots.
    auto last = row(*screen, 2);
    ASSERT_TRUE(last);
    EXPECT_EQ(label_text(*last, 400), "皮c_1");
    EXPECT_EQ(label_text(*last, 500), "");
    for (int slot = 0; slot < 4; ++slot) {
        // Tags are base + slot; per the checks above, 400 is the skin name label and 500 the hero
        // name label. In the last row only slot 0 (c_1) is visible.
        for (int base : {100, 200, 400, 500})
            EXPECT_EQ(last->view_with_tag(base + slot)->is_hidden(), slot > 0) << base + slot;
    }

    // A pull-down builds the list again.
    screen->refreshData(*screen->table());
    // The refresh empties the list at once and refills it asynchronously, hence the wait.
    EXPECT_TRUE(screen->array_show().empty());
    EXPECT_TRUE(wait_until([&] { return screen->array_show().size() == 9; }));
}

TEST_F(WHeroSkinViewControllerTest, SlotsOnASmallPhoneAndOnATablet) {
    lx::Device::set_current(lx::Device::phone_small());
    auto small = open();
    EXPECT_EQ(small->table()->rect_for_row_at({0, 0}).height(), 125);
    auto cell = row(*small, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->view_with_tag(101)->frame(), lx::Rect(85, 0, 70, 120));
    // The picture keeps a 53:60 aspect: 70 * 60 / 53 ≈ 79.25, and the name label starts 12 below
    // it.
    EXPECT_NEAR(cell->view_with_tag(201)->frame().height(), 79.25, 0.01);
    EXPECT_EQ(cell->view_with_tag(201)->frame().origin, lx::Point(85, 10));
    EXPECT_NEAR(cell->view_with_tag(401)->frame().y(), 70 * 60.0 / 53 + 12, 1e-9);
    EXPECT_EQ(cell->view_with_tag(501)->frame().width(), 75);
    // Popped before the device changes, so the next screen is built for the tablet alone.
    navigation_->pop(false);
    settle();

    lx::Device::set_current(lx::Device::tablet());
    auto tablet = open();
    EXPECT_EQ(tablet->cnt_per_row(), 6);
    EXPECT_EQ(tablet->table()->number_of_rows_in_section(0), 2);
    // Six per row: 9 skins need 2 rows, and each row is (768 - 60) / 6 + 55 = 118 + 55 = 173 high.
    EXPECT_EQ(tablet->table()->rect_for_row_at({0, 0}).height(), (768.0 - 60) / 6 + 55);
}

TEST_F(WHeroSkinViewControllerTest, ASkinOpensFullScreenAndSavesOnlyOnceLoaded) {
    lx::test::FixtureServer pictures;
    lx::ImageSurface surface({40, 30}, 1);
    surface.painter().fill_rect(lx::Rect(0, 0, 40, 30), lx::Color::red());
    const auto png = home_ / "skin.png";
    ASSERT_TRUE(surface.image()->write_png(png.string()));
    // A 600 ms delay keeps the browser open on an unloaded photo long enough to tap save too
    // early.
    pictures.serve_slow("/portrait.png",
                        *lx::FileSystem::read_file(png, lx::test::kMaxTestFileBytes),
                        std::chrono::milliseconds(600), 200, "image/png");

    auto screen = open();
    auto cell = row(*screen, 0);
    // A skin whose screenshots are not a list shows only its portrait.
    screen->click_hero_skin_skin_cell(screen->array_show()[7], *cell);
    settle();
    EXPECT_EQ(screen->array_photo().size(), 1u);
    screen->dismiss(false);
    settle();

    auto skin = std::make_shared<const json>(
        json{{"key", "x"}, {"portrait", pictures.url("/portrait.png")}});
    screen->click_hero_skin_skin_cell(skin, *cell);
    settle();
    auto browser = shown_browser(*screen);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->photo_count(), 1u);
    // The browser is presented with a cross-dissolve instead of the default transition.
    EXPECT_EQ(screen->presented_view_controller()->modal_transition_style(),
              lx::ModalTransitionStyle::CrossDissolve);

    // Before the picture arrives the save button does nothing.
    ASSERT_TRUE(driver().tap_text(lx::PhotoBrowser::kSaveTitle));
    // A save before the image has loaded shows no message and writes nothing to the album.
    EXPECT_TRUE(browser->message_label()->is_hidden());
    EXPECT_TRUE(lx::FileSystem::list_directory(lx::PhotoBrowser::photo_album_dir()).empty());

    ASSERT_TRUE(wait_until([&] { return browser->image_view_at(0)->image() != nullptr; }));
    ASSERT_TRUE(driver().tap_text(lx::PhotoBrowser::kSaveTitle));
    ASSERT_TRUE(wait_until(
        [&] { return browser->message_label()->text() == lx::PhotoBrowser::kSavedText; }));
    // The first picture saved to an empty album is named IMG_0001.png.
    EXPECT_EQ(lx::FileSystem::list_directory(lx::PhotoBrowser::photo_album_dir()),
              (std::vector<std::string>{"IMG_0001.png"}));

    ASSERT_TRUE(driver().tap(driver().find_accessibility_label("close")));
    settle();
    EXPECT_FALSE(screen->presented_view_controller());

    // Nothing to show: nothing opens.
    screen->click_hero_skin_skin_cell(std::make_shared<const json>(json{{"key", "y"}}), *cell);
    settle();
    EXPECT_FALSE(screen->presented_view_controller());
}

TEST_F(WHeroSkinViewControllerTest, TheListKeepsItsBarsWhileTheBrowserFadesInAndOut) {
    auto screen = open();
    auto cell = row(*screen, 0);
    ASSERT_TRUE(cell);
    auto expect_in_place = [&](const char* when) {
        EXPECT_EQ(screen->view()->frame(), lx::Rect(0, 0, 375, 667)) << when;
        EXPECT_TRUE(navigation_->navigation_bar()->is_hidden()) << when;
    };

    ASSERT_TRUE(driver().tap(cell->view_with_tag(100)));
    // Stops 0.15 s into the cross-dissolve, so the list is checked while the browser is still on
    // its way in.
    driver().advance(0.15);
    ASSERT_TRUE(screen->presented_view_controller());
    // The list stays in the window under the fading browser, and expect_in_place checks that it
    // keeps its full frame and its hidden bar.
    ASSERT_TRUE(screen->view()->window());
    expect_in_place("fading in");
    settle();

    ASSERT_TRUE(driver().tap(driver().find_accessibility_label("close")));
    driver().advance(0.15);
    ASSERT_TRUE(screen->view()->window());
    expect_in_place("fading out");
    settle();
    EXPECT_FALSE(screen->presented_view_controller());

    // Below the list the root shows the navigation controller's bar again.
    navigation_->pop(false);
    settle();
    // The bar is hidden only while the skin screen shows; the root below it shows the bar again.
    EXPECT_FALSE(navigation_->navigation_bar()->is_hidden());
}

TEST_F(WHeroSkinViewControllerTest, ShippedPicturesShowAndSaveUntilTheContentServerHasItsOwn) {
    // The app's own picture of the skin, and the server's of the same path.
    const auto shipped = home_ / "bundle" / "skins" / "x_1";
    ASSERT_TRUE(lx::FileSystem::create_directories(shipped));
    lx::ImageSurface blue({30, 50}, 1);
    blue.painter().fill_rect(lx::Rect(0, 0, 30, 50), lx::Color::blue());
    ASSERT_TRUE(blue.image()->write_png((shipped / "portrait.jpg").string()));
    lx::test::FixtureServer content;
    lx::ImageSurface red({40, 30}, 1);
    red.painter().fill_rect(lx::Rect(0, 0, 40, 30), lx::Color::red());
    ASSERT_TRUE(red.image()->write_png((home_ / "served.png").string()));
    // The portrait matches the shipped file. The screenshots are a shipped path with no file, a
    // path that climbs out with "..", and an absolute URL on a host that cannot resolve.
    const auto skin = std::make_shared<const json>(
        json{{"key", "x_1"},
             {"portrait", "/skins/x_1/portrait.jpg"},
             {"screenshot", json::array({"/skins/x_1/missing.jpg", "/skins/../x.jpg",
                                         "http://res.lingxi.invalid/skins/x_1/shot_1.jpg"})}});

    auto screen = open();
    auto cell = row(*screen, 0);
    // No content server: the shipped picture at once, and it saves.
    for (const char* unset : {"", "http://content.lingxi.example"}) {
        SCOPED_TRACE(unset);
        lx::Settings::shared().set("content_server_url", unset);
        screen->click_hero_skin_skin_cell(skin, *cell);
        settle();
        auto browser = shown_browser(*screen);
        ASSERT_TRUE(browser);
        // One portrait plus three screenshots make four photos; the portrait loads from the
        // bundle, so its URL is empty.
        ASSERT_EQ(screen->array_photo().size(), 4u);
        EXPECT_EQ(screen->array_photo()[0]->url(), "");
        ASSERT_TRUE(wait_until([&] { return browser->image_view_at(0)->image() != nullptr; }));
        EXPECT_EQ(browser->image_view_at(0)->image()->size(), lx::Size(30, 50));
        // No copy and no host to ask: the other pages fail without a request.
        for (std::size_t i = 1; i < 4; ++i)
            EXPECT_EQ(screen->array_photo()[i]->url(), "") << i;
        ASSERT_TRUE(driver().tap_text(lx::PhotoBrowser::kSaveTitle));
        ASSERT_TRUE(wait_until(
            [&] { return browser->message_label()->text() == lx::PhotoBrowser::kSavedText; }));
        screen->dismiss(false);
        settle();
    }
    // One save in each of the two passes leaves two files in the album.
    EXPECT_EQ(lx::FileSystem::list_directory(lx::PhotoBrowser::photo_album_dir()).size(), 2u);

    // A content server that does not have it: the shipped picture after the attempt.
    lx::Settings::shared().set("content_server_url", content.url());
    screen->click_hero_skin_skin_cell(skin, *cell);
    settle();
    // With a server set, the photo's URL is the server URL plus the skin's path; the server
    // answers without the picture, so the photo loads the shipped 30 x 50 picture after the
    // attempt.
    EXPECT_EQ(screen->array_photo()[0]->url(), content.url("/skins/x_1/portrait.jpg"));
    ASSERT_TRUE(wait_until(
        [&] { return screen->array_photo()[0]->state() == lx::PhotoBrowserPhoto::State::Loaded; }));
    EXPECT_EQ(screen->array_photo()[0]->image()->size(), lx::Size(30, 50));
    screen->dismiss(false);
    settle();

    // Once it has one, the address that failed is still not asked again for a while
    // (PictureDownloads::kFailedSeconds, RemoteImageCacheTest): the shipped picture shows.
    content.serve("/skins/x_1/portrait.jpg",
                  *lx::FileSystem::read_file(home_ / "served.png", lx::test::kMaxTestFileBytes),
                  200, "image/png");
    screen->click_hero_skin_skin_cell(skin, *cell);
    settle();
    ASSERT_TRUE(wait_until(
        [&] { return screen->array_photo()[0]->state() == lx::PhotoBrowserPhoto::State::Loaded; }));
    EXPECT_EQ(screen->array_photo()[0]->image()->size(), lx::Size(30, 50));
    // Still a single request, so the now-served red picture never arrives during the hold-off on
    // the failed address.
    EXPECT_EQ(content.request_count("/skins/x_1/portrait.jpg"), 1);
}

}  // namespace

/*
 * Checks the hero detail controller itself. This covers the title and foot menu layout, switching
 * tabs with pages built on first use, a favourite flag kept in user defaults and announced by
 * notification, and the screens pushed from related heroes, items, runes and skins. It also covers
 * the community login gate in front of the hero's posts. HeroDetailScreenTest sets up the app
 * delegate and a fresh login manager before each test and resets the manager after it.
 * WHeroDetailViewControllerTest builds on the login fixture instead: it pushes a "libai" detail
 * directly, then drives the login steps it needs.
 */
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "appfeeds/WFeedListView.h"
#include "appfeeds/WOneHeroFeedViewController.h"
#include "gamedata/WGlobalDataMng.h"

#include "community/foundation/KXComLoginViewController.h"
#include "community/foundation/KXComTavloLoginHandler.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "datascreens/WDataColors.h"
#include "datascreens/WItemDetailViewController.h"
#include "datascreens/WRuneDetailViewController.h"
#include "datascreens/lists/WComGLViewController.h"
#include "datascreens/videos/WVideoListViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/widgets/PhotoBrowser.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/community/foundation/KXComLoginFixture.h"
#include "tests/datascreens/HeroDetailTest.h"

using nlohmann::json;

namespace {

using WDataColors::kAccent;
// Colour of an unlit foot-menu circle.
const lx::Color kHeroDetailGrey = lx::Color::rgb255(80, 80, 80);

class HeroDetailScreenTest : public HeroDetailTest {
protected:
    // The hero's posts are the application's screen.
    void SetUp() override {
        // The base setup comes first, so the app delegate and login handler are installed into the
        // environment it prepares.
        HeroDetailTest::SetUp();
        WGlobalDataMng::shareInstance().setup_app_delegate(app_);
        // The app's own login screens, whatever an earlier test in the process left.
        KXComLoginManager::reset();
        KXComLoginManager::setLoginHandler(KXComTavloLoginHandler::make());
    }

    void TearDown() override {
        // Resets the login manager before the base teardown runs, so the next test starts logged
        // out.
        KXComLoginManager::reset();
        HeroDetailTest::TearDown();
    }

    // A new delegate for each test, handed to the global data manager in SetUp.
    std::shared_ptr<AppDelegate> app_ = std::make_shared<AppDelegate>();

    // The colours of the six foot-menu circles.
    static std::vector<lx::Color> tile_colours(const WHeroDetailViewController& detail) {
        std::vector<lx::Color> colours;
        for (int i = 0; i < 6; ++i)
            colours.push_back(detail.view_foot()->view_with_tag(100 + i)->background_color());
        return colours;
    }

    // Expected colours with only the circle at index lit; the index must be between 0 and 5.
    static std::vector<lx::Color> lit(int index) {
        std::vector<lx::Color> colours(6, kHeroDetailGrey);
        colours[static_cast<std::size_t>(index)] = kAccent;
        return colours;
    }
};

TEST_F(HeroDetailScreenTest, OpensOnTheMainPageUnderItsTitleWithTheFootMenuOnTop) {
    auto detail = open_shipped("libai");
    EXPECT_EQ(detail->hero_key(), "libai");
    EXPECT_EQ(detail->label_title()->text(), "李白");
    ASSERT_TRUE(detail->tab_sv_main());
    EXPECT_FALSE(detail->tab_sv_skill());
    EXPECT_FALSE(detail->tab_sv_item());
    EXPECT_EQ(detail->tab_sv_main()->frame(), lx::Rect(0, 44, 375, 667 - 44 - 50));

    auto foot = detail->view_foot();
    // The foot is inset 5 points on each side and sits 1 point above the 50-point bottom: 667 − 50
    // − 40 − 1 = 576.
    EXPECT_EQ(foot->frame(), lx::Rect(5, 667 - 50 - 40 - 1, 365, 40));
    EXPECT_DOUBLE_EQ(foot->alpha(), 0.8);
    // As the last subview, the foot is drawn above whichever page is showing.
    EXPECT_EQ(detail->view()->subviews().back(), foot);
    EXPECT_EQ(detail->array_foot_menu(),
              (std::vector<std::string>{"简", "技", "物", "攻", "视", "原"}));
    // Six 40-point circles spread over the bar: the gap is (365 - 240) / 5 = 25.
    for (int i = 0; i < 6; ++i) {
        // Each step is the 40-point circle plus the 25-point gap.
        const lx::Rect frame(i * 65.0, 0, 40, 40);
        EXPECT_EQ(foot->view_with_tag(100 + i)->frame(), frame);
        EXPECT_DOUBLE_EQ(foot->view_with_tag(100 + i)->corner_radius(), 20);
        auto label = std::dynamic_pointer_cast<lx::Label>(foot->view_with_tag(200 + i));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), detail->array_foot_menu()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(label->font(), lx::Font::system(20));
        EXPECT_EQ(foot->view_with_tag(300 + i)->frame(), frame);
    }
    EXPECT_EQ(tile_colours(*detail), lit(0));
}

TEST_F(HeroDetailScreenTest, FootMenuSwitchesPagesBuildingEachOnce) {
    auto detail = open_shipped("libai");
    auto main_page = detail->tab_sv_main();

    ASSERT_TRUE(driver().tap_text("技"));
    auto skill_page = detail->tab_sv_skill();
    ASSERT_TRUE(skill_page);
    EXPECT_TRUE(main_page->is_hidden());
    EXPECT_FALSE(skill_page->is_hidden());
    EXPECT_FALSE(detail->tab_sv_item());
    EXPECT_EQ(tile_colours(*detail), lit(1));
    // All pages share the main page's frame; switching tabs only hides and shows them.
    EXPECT_EQ(skill_page->frame(), main_page->frame());
    EXPECT_TRUE(driver().is_visible(*driver().find_text("英雄技能")));

    ASSERT_TRUE(driver().tap_text("技"));
    // Tapping the current tab again returns the same page object, so nothing is rebuilt.
    EXPECT_EQ(detail->tab_sv_skill(), skill_page);

    ASSERT_TRUE(driver().tap_text("物"));
    auto build_page = detail->tab_sv_item();
    ASSERT_TRUE(build_page);
    EXPECT_TRUE(skill_page->is_hidden());
    EXPECT_FALSE(build_page->is_hidden());
    EXPECT_EQ(tile_colours(*detail), lit(2));

    // "攻" pushes the hero's guides; the page and its lit button stay as they are.
    ASSERT_TRUE(driver().tap_text("攻"));
    settle();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<WComGLViewController>(navigation_->top_view_controller()));
    // Pushing a screen from the menu leaves the lit circle on the page last shown.
    EXPECT_EQ(tile_colours(*detail), lit(2));
    // The list's load ends (the loopback site has no such page) and its message goes.
    ASSERT_TRUE(wait_until(
        [] { return lx::ProgressHUD::shared_view()->kind() == lx::ProgressHUD::Kind::Error; }));
    navigation_->pop(false);
    // Moves the clock past the error duration so that message is gone before the next screen
    // loads.
    driver().advance(lx::ProgressHUD::kErrorDuration + 1);

    // "视" pushes the hero's videos (the loopback server has none).
    ASSERT_TRUE(driver().tap_text("视"));
    settle();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<WVideoListViewController>(navigation_->top_view_controller()));
    ASSERT_TRUE(wait_until(
        [] { return lx::ProgressHUD::shared_view()->kind() == lx::ProgressHUD::Kind::Error; }));
    navigation_->pop(false);
    driver().advance(lx::ProgressHUD::kErrorDuration + 1);

    // "原" asks the community's login gate first: logged out, the login screen comes up over
    // the detail and nothing else opens (WHeroDetailViewControllerTest logs in through it).
    // Closed, it leaves the page and its lit button as they were.
    ASSERT_TRUE(driver().tap_text("原"));
    settle();
    // The login stack is presented over the detail, so the navigation stack's top does not change.
    EXPECT_EQ(navigation_->top_view_controller(), detail);
    auto login_stack =
        std::dynamic_pointer_cast<lx::NavigationController>(detail->presented_view_controller());
    ASSERT_TRUE(login_stack);
    auto login =
        std::dynamic_pointer_cast<KXComLoginViewController>(login_stack->top_view_controller());
    ASSERT_TRUE(login);
    login->close();
    settle();
    EXPECT_FALSE(detail->presented_view_controller());
    EXPECT_EQ(tile_colours(*detail), lit(2));
    EXPECT_FALSE(build_page->is_hidden());
    EXPECT_EQ(navigation_->top_view_controller(), detail);
    EXPECT_EQ(detail->view()->subviews().back(), detail->view_foot());

    ASSERT_TRUE(driver().tap_text("简"));
    EXPECT_FALSE(main_page->is_hidden());
    EXPECT_TRUE(skill_page->is_hidden());
    EXPECT_TRUE(build_page->is_hidden());
    EXPECT_EQ(detail->tab_sv_main(), main_page);
    EXPECT_EQ(tile_colours(*detail), lit(0));

    // Calling show_tab(3) directly leaves the lit circle at 0.
    detail->show_tab(3);
    EXPECT_EQ(tile_colours(*detail), lit(0));
}

TEST_F(HeroDetailScreenTest, FavouriteButtonStoresTheHeroAndAnnouncesTheChange) {
    // Counts announcements. wait_until polls it, so the notification may arrive after the tap
    // returns.
    std::atomic<int> announced{0};
    auto& centre = lx::NotificationCenter::default_center();
    auto token =
        centre.add_observer("kW_Notify_HeroInfoChg", [&](const lx::Notification&) { ++announced; });
    auto detail = open_shipped("libai");
    EXPECT_FALSE(detail->is_fav());
    auto fav = std::dynamic_pointer_cast<lx::Button>(driver().find_accessibility_label("fav"));
    ASSERT_TRUE(fav);
    EXPECT_EQ(fav->frame(), lx::Rect(375 - 60, 15, 40, 40));
    EXPECT_EQ(fav->image_for_state(lx::ControlStateNormal), WImageMgr::com_image("icon_unfav.png"));

    ASSERT_TRUE(driver().tap(fav));
    EXPECT_TRUE(detail->is_fav());
    EXPECT_EQ(fav->image_for_state(lx::ControlStateNormal), WImageMgr::com_image("icon_fav.png"));
    EXPECT_TRUE(WHeroDataMng::shareInstance().check_is_hero_fav("libai"));
    // With only this hero marked, the stored value is just its key.
    EXPECT_EQ(lx::UserDefaults::standard().string("kW_Local_Key_hero_fav"), "libai");
    EXPECT_TRUE(wait_until([&] { return announced == 1; }));

    // A screen opened later starts from the stored state.
    auto again = open_shipped("libai");
    EXPECT_TRUE(again->is_fav());

    ASSERT_TRUE(driver().tap(driver().find_accessibility_label("fav")));
    EXPECT_FALSE(again->is_fav());
    EXPECT_FALSE(WHeroDataMng::shareInstance().check_is_hero_fav("libai"));
    // Unmarking the only favourite removes the stored string.
    EXPECT_FALSE(lx::UserDefaults::standard().string("kW_Local_Key_hero_fav"));
    EXPECT_TRUE(wait_until([&] { return announced == 2; }));
    // The observer captures the local counter by reference, so it is removed before the counter
    // goes out of scope.
    centre.remove_observer(token);
}

TEST_F(HeroDetailScreenTest, ARelatedHeroOpensItsOwnDetailAndAnUnknownKeyNothing) {
    auto detail = open_shipped("libai");
    auto buttons = image_buttons(*detail->tab_sv_main());
    auto partner = std::find_if(buttons.begin(), buttons.end(),
                                [](const std::shared_ptr<WImageButton>& button) {
                                    // o_data_as returns null when the button's data is not a
                                    // string, which skips non-hero buttons.
                                    const std::string* key = button->o_data_as<std::string>();
                                    return key && *key == "zhongwuyan";
                                });
    ASSERT_NE(partner, buttons.end());
    ASSERT_TRUE(driver().tap(*partner));
    settle();
    auto top =
        std::dynamic_pointer_cast<WHeroDetailViewController>(navigation_->top_view_controller());
    ASSERT_TRUE(top);
    EXPECT_NE(top, detail);
    EXPECT_EQ(top->hero_key(), "zhongwuyan");
    navigation_->pop(false);
    settle();

    // A bare button holding an unknown key, and then an int, must both leave the detail on top.
    WImageButton stranger;
    stranger.set_o_data(std::string("nobody"));
    detail->actionClickHero(stranger);
    stranger.set_o_data(42);
    detail->actionClickHero(stranger);
    settle();
    EXPECT_EQ(navigation_->top_view_controller(), detail);
}

TEST_F(HeroDetailScreenTest, BuildPageItemsAndRunesOpenTheirDetailAndUnknownKeysNothing) {
    auto detail = open_shipped("libai");
    ASSERT_TRUE(driver().tap_text("物"));
    auto buttons = image_buttons(*detail->tab_sv_item());
    ASSERT_GE(buttons.size(), 13u);
    ASSERT_TRUE(driver().tap(buttons[0]));
    settle();
    auto item =
        std::dynamic_pointer_cast<WItemDetailViewController>(navigation_->top_view_controller());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->dic_item(),
              WItemDataMng::shareInstance().get_item(*buttons[0]->o_data_as<std::string>()));
    navigation_->pop(false);
    settle();

    // The first rune page's second rune, 隐匿.
    detail->actionClickRune(*buttons[13]);
    settle();
    auto rune =
        std::dynamic_pointer_cast<WRuneDetailViewController>(navigation_->top_view_controller());
    ASSERT_TRUE(rune);
    EXPECT_EQ(rune->dic_rune()->value("name", ""), "隐匿");
    navigation_->pop(false);
    settle();

    WImageButton stranger;
    stranger.set_o_data(std::string("nothing"));
    detail->actionClickItem(stranger);
    detail->actionClickRune(stranger);
    settle();
    EXPECT_EQ(navigation_->top_view_controller(), detail);
}

TEST_F(HeroDetailScreenTest, ASkinOpensItsPicturesInThePhotoBrowser) {
    auto detail = open_shipped("libai");
    auto buttons = image_buttons(*detail->tab_sv_main());
    auto skin = std::find_if(buttons.begin(), buttons.end(),
                             [](const std::shared_ptr<WImageButton>& button) {
                                 // Skin buttons carry JSON data, while hero buttons carry strings,
                                 // which tells the two apart.
                                 return button->o_data_as<json>() != nullptr;
                             });
    ASSERT_NE(skin, buttons.end());
    // Scrolls the skin into view so the driver can tap it.
    detail->tab_sv_main()->set_content_offset(lx::Point(0, (*skin)->frame().y() - 10));
    ASSERT_TRUE(driver().tap(*skin));
    // While the browser fades in, the screen below stays whole under its own bar.
    driver().advance(0.15);
    ASSERT_TRUE(detail->view()->window());
    EXPECT_EQ(detail->view()->frame(), lx::Rect(0, 0, 375, 667));
    EXPECT_TRUE(navigation_->navigation_bar()->is_hidden());
    settle();

    auto navigation =
        std::dynamic_pointer_cast<WBaseNavigationController>(detail->presented_view_controller());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->modal_transition_style(), lx::ModalTransitionStyle::CrossDissolve);
    auto browser = std::dynamic_pointer_cast<lx::PhotoBrowser>(navigation->top_view_controller());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->photo_count(), 3u);
    EXPECT_EQ(browser->current_index(), 0u);
    ASSERT_EQ(detail->array_skins().size(), 3u);
    // The shipped pictures, shown at once without a content server.
    for (const auto& photo : detail->array_skins())
        EXPECT_EQ(photo->url(), "");
    ASSERT_TRUE(wait_until([&] { return browser->image_view_at(0)->image() != nullptr; }));
    EXPECT_EQ(browser->image_view_at(0)->image()->size(), lx::Size(360, 640));
    lx::PhotoBrowser& shown = *browser;
    EXPECT_EQ(detail->numberOfPhotosInPhotoBrowser(shown), 3u);
    EXPECT_EQ(detail->photoBrowser_photoAtIndex(shown, 2), detail->array_skins()[2]);
    // An index past the last photo gives null.
    EXPECT_FALSE(detail->photoBrowser_photoAtIndex(shown, 3));
    // The detail screen's bar, with its "‹ 返回", does not show through the browser's.
    EXPECT_FALSE(detail->view()->window());

    ASSERT_TRUE(driver().tap(driver().find_accessibility_label("close")));
    settle();
    EXPECT_FALSE(detail->presented_view_controller());
    EXPECT_TRUE(detail->view()->window());

    // A skin without pictures opens nothing.
    WImageButton bare;
    // A "screenshot" value that is not a list gives no photos, and the earlier photo list stays as
    // it was.
    bare.set_o_data(json{{"key", "libai_1"}, {"screenshot", "not a list"}});
    detail->actionClickSkin(bare);
    settle();
    EXPECT_FALSE(detail->presented_view_controller());
    EXPECT_EQ(detail->array_skins().size(), 3u);
}

// A record with only a key and a name must still lay out all three pages without sections.
TEST_F(HeroDetailScreenTest, ARecordWithOnlyAKeyAndNameStillOpensEveryPage) {
    auto detail = open_record(json{{"key", "zz_nobody"}, {"name", "无名"}});
    EXPECT_EQ(detail->label_title()->text(), "无名");
    ASSERT_TRUE(driver().tap_text("技"));
    ASSERT_TRUE(driver().tap_text("物"));
    EXPECT_TRUE(section_titles(*detail->tab_sv_main()).empty());
    EXPECT_EQ(section_titles(*detail->tab_sv_skill()), (std::vector<std::string>{"英雄技能"}));
    EXPECT_TRUE(section_titles(*detail->tab_sv_item()).empty());
    // The head block and the empty change log's 10 points, then the 40 below.
    EXPECT_EQ(detail->tab_sv_main()->content_size(), lx::Size(375, 81 + 10 + 40));
    EXPECT_EQ(detail->tab_sv_skill()->content_size(), lx::Size(375, 35 + 40));
    // With no sections, the build page holds only the 40-point bottom margin.
    EXPECT_EQ(detail->tab_sv_item()->content_size(), lx::Size(375, 40));

    // A null record gives an empty key and an empty title.
    auto empty = open(nullptr);
    EXPECT_EQ(empty->hero_key(), "");
    EXPECT_EQ(empty->label_title()->text(), "");
}

// The posts button on the community's own login screens.
class WHeroDetailViewControllerTest : public lx::test::KXComLoginFixture {
protected:
    // initPara loads the hero data before get_hero reads it. The detail is pushed without
    // animation and settled before each test.
    void SetUp() override {
        KXComLoginFixture::SetUp();
        WHeroDataMng::shareInstance().initPara();
        WGlobalDataMng::shareInstance().setup_app_delegate(app_);
        detail_ = lx::ViewController::make<WHeroDetailViewController>();
        detail_->set_dic_hero(WHeroDataMng::shareInstance().get_hero("libai"));
        root().navigation_controller()->push(detail_, false);
        settle();
    }

    // True only when the posts screen was pushed onto the detail's own navigation stack.
    bool posts_on_top() {
        auto posts = std::dynamic_pointer_cast<WOneHeroFeedViewController>(top_screen());
        return posts && posts->navigation_controller() == detail_->navigation_controller();
    }

    std::shared_ptr<AppDelegate> app_ = std::make_shared<AppDelegate>();
    std::shared_ptr<WHeroDetailViewController> detail_;
};

TEST_F(WHeroDetailViewControllerTest, LoggedOutPostsOpenOnlyAfterALoginSucceeds) {
    ASSERT_TRUE(tap_text("原"));
    auto login = top_as<KXComLoginViewController>();
    ASSERT_TRUE(login);
    // The login screen is not pushed onto the detail's stack; the detail stays its top.
    EXPECT_EQ(detail_->navigation_controller()->top_view_controller(), detail_);

    // A cancelled login leaves the screen as it was.
    login->close();
    ASSERT_TRUE(until([&] { return !top_as<KXComLoginViewController>(); }));
    EXPECT_EQ(top_screen(), detail_);

    ASSERT_TRUE(tap_text("原"));
    login = top_as<KXComLoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(driver().tap(login->quickLoginButton()));
    // A first login: the posts wait for the end of its walk.
    ASSERT_TRUE(until([&] { return top_as<KXComProfileSettingController>() != nullptr; }));
    top_as<KXComProfileSettingController>()->onClickSave();
    ASSERT_TRUE(until([&] { return top_as<KXComTopicsTableViewController>() != nullptr; }));
    ASSERT_TRUE(tap_text("下一步"));
    ASSERT_TRUE(until([&] { return top_as<KXComUserTableViewController>() != nullptr; }));
    EXPECT_FALSE(posts_on_top());
    ASSERT_TRUE(tap_text("完成"));
    ASSERT_TRUE(until([&] { return posts_on_top(); }));
    // After the posts open, the foot is still the detail's top subview.
    EXPECT_EQ(detail_->view()->subviews().back(), detail_->view_foot());
}

TEST_F(WHeroDetailViewControllerTest, LoggedInPostsOpenAtOnce) {
    // Logged in beforehand, so "原" pushes the posts with no login screen in between.
    login_guest("玩家甲");
    ASSERT_TRUE(tap_text("原"));
    EXPECT_TRUE(posts_on_top());
    EXPECT_FALSE(top_as<KXComLoginViewController>());
}

}  // namespace

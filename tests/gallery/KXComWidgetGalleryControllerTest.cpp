/*
 * Checks the community widget gallery page inside a KXComNavigationController. It covers texts of
 * widgets shown in fixed states, toasts from buttons, the topic row toggle, the two-item menu, and
 * the picture page control. It also checks that the community pages register with the demo
 * gallery. Each test builds a fresh page, settles layout, then finds views through the driver by
 * type or text. Views below the window are scrolled into place before they are tapped.
 */
#include "community/editors/KXComSelectTopicView.h"
#include "community/feeds/KXComFeedTableViewController.h"
#include "community/feeds/KXComHomeFeedViewController.h"
#include "community/feeds/KXComHotFeedMenuViewController.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComPageControlView.h"
#include "community/foundation/KXComPageNumberView.h"
#include "community/messages/KXComMenuControlView.h"
#include "gallery/DemoGalleryController.h"
#include "gallery/KXComWidgetGallery.h"
#include "gallery/KXComWidgetGalleryController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComWidgetGalleryControllerTest = KXComUiTest;

TEST_F(KXComWidgetGalleryControllerTest, ShowsTheWidgetsInTheirStates) {
    auto page = ViewController::make<KXComWidgetGalleryController>();
    window().set_root_view_controller(ViewController::make<KXComNavigationController>(page));
    settle();
    // Among these are counts and distances as formatted by the widgets, and the length reported
    // for a string that holds an emoji with a skin-tone modifier.
    for (const char* text : {"上拉可以加载更多", "登录后可查看更多内容", "刷新完成", "话题",
                             "评论 1.2W", "最热", "庄周",
                             "数量：9999、1.2W、12W\n距离：999m、5.4km、10km+"
                             "\n“灵犀👍🏽”的长度：3 个字符"}) {
        // Most of the page lies below the window: look in the whole tree.
        EXPECT_NE(driver().dump_tree().find(text), std::string::npos) << text;
    }
    ASSERT_TRUE(driver().tap_text("重复举报"));
    EXPECT_EQ(toast_text(), "该用户已经被举报过了");
    // Moves the driver's clock on before the second tap, so toast_text reports the new message and
    // not the first one.
    driver().advance(5);
    settle();
    ASSERT_TRUE(driver().tap_text("昵称已存在"));
    EXPECT_EQ(toast_text(), "用户名已存在");
}

TEST_F(KXComWidgetGalleryControllerTest, TheTopicRowAndTheTwoItemMenuAnswerTaps) {
    auto page = ViewController::make<KXComWidgetGalleryController>();
    window().set_root_view_controller(ViewController::make<KXComNavigationController>(page));
    settle();
    auto rows = driver().find_type("KXComSelectTopicView");
    // Exactly two topic rows: the first takes taps, the second is expected to be dimmed.
    ASSERT_EQ(rows.size(), 2u);
    auto pick = std::static_pointer_cast<KXComSelectTopicView>(rows.front());
    // The row's direct superview must be the page's scroll view, or the offset below cannot bring
    // it into view.
    auto scroll = std::dynamic_pointer_cast<ScrollView>(pick->superview());
    ASSERT_TRUE(scroll);
    // Puts the row 100 points below the top of the visible area so the tap lands on it.
    scroll->set_content_offset({0, pick->frame().y() - 100});
    settle();
    EXPECT_EQ(pick->label()->text(), "所属话题");
    ASSERT_TRUE(driver().tap(pick));
    // Each tap toggles the label between the placeholder and a picked topic.
    EXPECT_EQ(pick->label()->text(), "王者荣耀");
    ASSERT_TRUE(driver().tap(pick));
    EXPECT_EQ(pick->label()->text(), "所属话题");
    EXPECT_TRUE(std::static_pointer_cast<KXComSelectTopicView>(rows.back())->isDimmed);

    auto menus = driver().find_type("KXComMenuControlView");
    ASSERT_EQ(menus.size(), 1u);
    auto menu = std::static_pointer_cast<KXComMenuControlView>(menus.front());
    // Tapping the menu's right button must show the matching selection text.
    ASSERT_TRUE(driver().tap(menu->rightButton()));
    EXPECT_TRUE(driver().find_text("已选：评论我的"));
}

TEST_F(KXComWidgetGalleryControllerTest, PictureItemsBesideTheDotsShowTheCurrentPicture) {
    auto page = ViewController::make<KXComWidgetGalleryController>();
    window().set_root_view_controller(ViewController::make<KXComNavigationController>(page));
    settle();
    std::shared_ptr<KXComPageControlView> pictures;
    // Keeps the last page control that has three items and an image on the first item, which is
    // the picture control and not one of the dot-only ones.
    for (const auto& view : driver().find_type("KXComPageControlView")) {
        auto control = std::static_pointer_cast<KXComPageControlView>(view);
        if (control->pageNumArray().size() == 3 &&
            control->pageNumArray()[0]->itemImageView()->image())
            pictures = control;
    }
    ASSERT_TRUE(pictures);
    auto scroll = std::dynamic_pointer_cast<ScrollView>(pictures->superview());
    ASSERT_TRUE(scroll);
    scroll->set_content_offset({0, pictures->frame().y() - 100});
    settle();
    const auto& items = pictures->pageNumArray();
    // Only the current page's item shows its image view. Tapping item 2 moves currentPage to 2 and
    // moves the shown image with it.
    EXPECT_FALSE(items[0]->itemImageView()->is_hidden());
    EXPECT_TRUE(items[2]->itemImageView()->is_hidden());
    ASSERT_TRUE(driver().tap(items[2]));
    EXPECT_EQ(pictures->currentPage(), 2);
    EXPECT_FALSE(items[2]->itemImageView()->is_hidden());
    EXPECT_TRUE(items[0]->itemImageView()->is_hidden());
}

TEST_F(KXComWidgetGalleryControllerTest, RegistersItsPagesWithTheGallery) {
    // registerPages adds the community pages to the demo gallery, so they must appear as rows at
    // the end of section 1.
    KXComWidgetGallery::registerPages();
    auto gallery = ViewController::make<DemoGalleryController>();
    window().set_root_view_controller(ViewController::make<NavigationController>(gallery));
    settle();
    auto table = std::dynamic_pointer_cast<TableView>(driver().find_type("TableView").front());
    ASSERT_TRUE(table);
    ASSERT_EQ(table->number_of_sections(), 2);
    const int last = table->number_of_rows_in_section(1) - 1;
    table->scroll_to_row_at({1, last}, TableViewScrollPosition::Bottom, false);
    settle();
    EXPECT_TRUE(driver().find_text("社区控件"));
    EXPECT_TRUE(driver().find_text("社区列表"));

    // The community home opens over the gallery, its tabs in the gallery's bar.
    auto navigation = gallery->navigation_controller();
    ASSERT_TRUE(driver().tap_text("社区首页"));
    settle();
    auto home =
        std::dynamic_pointer_cast<KXComHomeFeedViewController>(navigation->top_view_controller());
    ASSERT_TRUE(home);
    // The home's tab menu is placed in the navigation bar of the gallery's navigation controller,
    // not in its own view.
    EXPECT_EQ(home->menuView()->superview(), navigation->navigation_bar());
    EXPECT_FALSE(home->navigation_item().left_items().empty());  // back to the gallery
    // The hot feed list for the current page must exist, and wait_for must see it finish loading.
    auto hot = home->hotFeeds()->listAtPage(home->hotFeeds()->page);
    ASSERT_TRUE(hot);
    ASSERT_TRUE(wait_for([&] { return hot->isLoadFinish; }));
}

}  // namespace
}  // namespace lx::test

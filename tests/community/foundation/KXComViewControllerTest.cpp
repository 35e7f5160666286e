/*
 * Tests for the community base screen and its bar-item helpers: the back button it adds when
 * pushed or presented, how it reacts to the community-closed notification, and the rules the item
 * and button factories keep for empty or missing names. The fixture's `show` builds a navigation
 * stack on the key window, and `settle` runs animations to their end. Later tests cover left and
 * right items added through KXComAddition, child transitions that only run their completion, and
 * the tip label that slides in from the top.
 */
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComButton.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

// Builds navigation stacks for the tests. KXComUiTest supplies the window, the driver and
// `settle`.
class KXComViewControllerTest : public KXComUiTest {
protected:
    // A navigation controller on the window with `screens` pushed on it, all shown.
    std::shared_ptr<KXComNavigationController> show(
        const std::vector<std::shared_ptr<KXComViewController>>& screens) {
        // `screens.front()` is the root, so `screens` must not be empty. The rest are pushed
        // without animation, and a single `settle` then brings every screen on screen.
        auto navigation = ViewController::make<KXComNavigationController>(screens.front());
        window().set_root_view_controller(navigation);
        for (size_t i = 1; i < screens.size(); ++i)
            navigation->push(screens[i], false);
        settle();
        return navigation;
    }

    // Returns null rather than failing when the screen has no left item, so callers can
    // `ASSERT_TRUE` the result.
    static std::shared_ptr<View> back_button(ViewController& screen) {
        const auto& items = screen.navigation_item().left_items();
        return items.empty() ? nullptr : items.front()->custom_view();
    }
};

// Pushed second on a stack, the screen gets a back item whose tap pops it. Presented as the root
// of its own stack, the same item dismisses it instead.
TEST_F(KXComViewControllerTest, BackButtonPopsOrDismisses) {
    auto root = ViewController::make<KXComViewController>();
    auto second = ViewController::make<KXComViewController>();
    auto navigation = show({root, second});
    auto back = back_button(*second);
    ASSERT_TRUE(back);
    // One layout on every system: the picture at the left edge of a tap area 10 points wider.
    EXPECT_EQ(back->frame().size, (Size{20, 19}));
    auto item = std::static_pointer_cast<KXComBarButtonItem>(
        second->navigation_item().left_items().front());
    EXPECT_EQ(item->customButtonView()->frame().x(), 0);
    // Laid out on the bar, the tap area keeps its own size, in the middle of the bar's height.
    window().layout_if_needed();
    EXPECT_EQ(back->frame().size, (Size{20, 19}));
    // Vertically centred: half of the bar height left after subtracting the item's 19.
    EXPECT_EQ(back->frame().y(), (NavigationController::kBarHeight - 19) / 2);
    EXPECT_EQ(item->customButtonView()->frame(), Rect(0, 0, 10, 19));
    // The tap pops `second`, which leaves only `root`.
    ASSERT_TRUE(driver().tap(back));
    settle();
    EXPECT_EQ(navigation->view_controllers().size(), 1u);

    // Presented as the root of a new navigation controller, the same tap dismisses it.
    auto presented = ViewController::make<KXComViewController>();
    // There is no screen beneath `presented` on its new stack, so the back item has nothing to pop
    // and dismisses the whole stack instead.
    root->present(ViewController::make<KXComNavigationController>(presented), false);
    settle();
    ASSERT_TRUE(driver().tap(back_button(*presented)));
    settle();
    EXPECT_FALSE(root->presented_view_controller());
}

// The flag is set before `show` loads the view, and no left item is ever created.
TEST_F(KXComViewControllerTest, NoBackButtonWhenAskedBeforeLoading) {
    auto root = ViewController::make<KXComViewController>();
    auto editor = ViewController::make<KXComViewController>();
    editor->setDoNotShowBackButton(true);
    show({root, editor});
    EXPECT_TRUE(editor->navigation_item().left_items().empty());
}

// A guest login gives the notification a session to end. Three screens are stacked so that the pop
// has two screens to remove.
TEST_F(KXComViewControllerTest, ClosedCommunityLogsOutPopsAndAlertsOnce) {
    login_guest("玩家甲");
    auto root = ViewController::make<KXComViewController>();
    auto second = ViewController::make<KXComViewController>();
    auto third = ViewController::make<KXComViewController>();
    auto navigation = show({root, second, third});
    NotificationCenter::default_center().post(CommunityService::communityInvalidNotification);
    settle();
    EXPECT_FALSE(CommunitySession::shareInstance().isLogin());
    EXPECT_EQ(navigation->view_controllers().size(), 1u);
    // Exactly one alert appears, even though three community screens were on the stack when the
    // notification was posted.
    auto alerts = driver().find_type("AlertView");
    ASSERT_EQ(alerts.size(), 1u);
    auto alert = std::static_pointer_cast<AlertView>(alerts.front());
    EXPECT_EQ(alert->message(), "社区已经被强制关闭，暂时无法访问请见谅。");
    EXPECT_EQ(alert->button_title_at_index(0), "好");
    // The alert is dismissed here so that the count after the second post can only come from a new
    // alert.
    alert->dismiss_with_clicked_button_index(0, false);
    settle();

    // Shown again, the root reacts again; a screen off screen does not.
    NotificationCenter::default_center().post(CommunityService::communityInvalidNotification);
    settle();
    // `second` and `third` were popped earlier, so this single alert comes from `root`.
    EXPECT_EQ(driver().find_type("AlertView").size(), 1u);
}

// Each factory returns null for an empty title, an empty or unknown picture name, or a null view,
// even when an action is given.
TEST_F(KXComViewControllerTest, BarItemsNeedANameOrTitle) {
    EXPECT_FALSE(KXComBarButtonItem::initWithTitle_target_action("", [] {}));
    EXPECT_FALSE(KXComBarButtonItem::initWithNormalImageName_target_action("", [] {}));
    EXPECT_FALSE(KXComBarButtonItem::initWithNormalImageName_target_action("no_such_picture", {}));
    EXPECT_FALSE(KXComBarButtonItem::initWithCustomView(nullptr));
    auto item = KXComBarButtonItem::initWithTitle_target_action("下一步", [] {});
    ASSERT_TRUE(item);
    // A title item's button is 65 by 35 for this title. Compare the 40 by 35 button for a shorter
    // title in the next test.
    EXPECT_EQ(item->customButtonView()->frame().size, (Size{65, 35}));
    // The highlighted name pairs "Backx" with "Back+x" in both directions; a name that is neither
    // has no pair and gets "".
    EXPECT_EQ(KXComButton::highlightedImageName("Backx"), "Back+x");
    EXPECT_EQ(KXComButton::highlightedImageName("Back+x"), "Back");
    EXPECT_EQ(KXComButton::highlightedImageName("kuang"), "");
    auto back = KXComButton::initWithNormalImageName_target_action("Backx", {});
    ASSERT_TRUE(back);
    // A button built from "Backx" takes its highlighted background from that paired name.
    EXPECT_TRUE(back->background_image_for_state(ControlStateHighlighted));
}

TEST_F(KXComViewControllerTest, PictureAndTitleItemsRunTheirActions) {
    auto root = ViewController::make<KXComViewController>();
    show({root});
    // Counters check that each tap runs its own action exactly once.
    int right = 0;
    int left = 0;
    KXComAddition::setRightButtonWithImageName_action(*root, "Backx", [&] { ++right; });
    KXComAddition::setLeftButtonWithTitle_action(*root, "取消", [&] { ++left; });
    ASSERT_EQ(root->navigation_item().right_items().size(), 1u);
    auto right_view = root->navigation_item().right_items().front()->custom_view();
    ASSERT_EQ(right_view->class_name(), std::string("KXComButton"));
    auto left_item =
        std::static_pointer_cast<KXComBarButtonItem>(root->navigation_item().left_items().front());
    EXPECT_EQ(left_item->customButtonView()->frame().size, (Size{40, 35}));
    EXPECT_EQ(left_item->customButtonView()->current_title(), "取消");
    // The items are laid out on the bar before the driver taps them.
    settle();
    ASSERT_TRUE(driver().tap(right_view));
    ASSERT_TRUE(driver().tap(left_item->customButtonView()));
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 1);

    // No picture or no title: the items stay as they were.
    KXComAddition::setRightButtonWithImageName_action(*root, "no_such_picture", [] {});
    KXComAddition::setLeftButtonWithTitle_action(*root, "", [] {});
    EXPECT_EQ(root->navigation_item().right_items().front()->custom_view(), right_view);
    EXPECT_EQ(root->navigation_item().left_items().front(), left_item);
}

// Custom back items take effect only when the screen is the root of its stack.
TEST_F(KXComViewControllerTest, BackItemsOfTheirOwnOnlyAtTheRootOfTheStack) {
    auto root = ViewController::make<KXComViewController>();
    auto second = ViewController::make<KXComViewController>();
    auto navigation = show({root, second});
    // A copy of the items taken before the two calls, so the comparison can show that neither call
    // changed them on a non-root screen.
    const auto second_back = second->navigation_item().left_items();
    KXComAddition::setBackButtonWithTitle(*second, "返回");
    KXComAddition::setBackButtonWithImage(*second);
    EXPECT_EQ(second->navigation_item().left_items(), second_back);

    // Alone on its stack, a presented screen takes the title item, which dismisses it; the
    // navigation controller's own left item is cleared.
    auto presented = ViewController::make<KXComViewController>();
    // The presented root starts with no left item of its own. The navigation controller gets an
    // item, "旧", so the test can show that it is cleared.
    presented->setDoNotShowBackButton(true);
    auto presented_navigation = ViewController::make<KXComNavigationController>(presented);
    presented_navigation->navigation_item().set_left_item(
        KXComBarButtonItem::initWithTitle_target_action("旧", [] {}));
    second->present(presented_navigation, false);
    settle();
    KXComAddition::setBackButtonWithTitle(*presented, "返回");
    EXPECT_TRUE(presented_navigation->navigation_item().left_items().empty());
    auto title_item = std::static_pointer_cast<KXComBarButtonItem>(
        presented->navigation_item().left_items().front());
    EXPECT_EQ(title_item->customButtonView()->current_title(), "返回");
    EXPECT_EQ(title_item->customButtonView()->frame().size, (Size{40, 35}));

    // The picture variant replaces the title item with a new item whose button sits at (5, 0) and
    // is 20 by 20.
    KXComAddition::setBackButtonWithImage(*presented);
    auto picture_item = std::static_pointer_cast<KXComBarButtonItem>(
        presented->navigation_item().left_items().front());
    ASSERT_NE(picture_item, title_item);
    EXPECT_EQ(picture_item->customButtonView()->frame(), Rect(5, 0, 20, 20));
    // The tap dismisses the presented stack and leaves the two screens pushed underneath
    // untouched.
    ASSERT_TRUE(driver().tap(picture_item->customButtonView()));
    settle();
    EXPECT_FALSE(second->presented_view_controller());
    EXPECT_EQ(navigation->view_controllers().size(), 2u);
}

// `setItemFrame` hands the whole rect, origin included, to the item's button. `setOrigin` moves a
// button without changing its size.
TEST_F(KXComViewControllerTest, AnItemFrameGoesToItsButtonAndAButtonMovesWhole) {
    auto item = KXComBarButtonItem::initWithTitle_target_action("下一步", [] {});
    ASSERT_TRUE(item);
    item->setItemFrame(Rect(3, 4, 50, 30));
    EXPECT_EQ(item->itemFrame(), Rect(3, 4, 50, 30));
    EXPECT_EQ(item->customButtonView()->frame(), Rect(3, 4, 50, 30));

    auto button = KXComButton::initWithNormalImageName_target_action("Backx", {});
    ASSERT_TRUE(button);
    const Size size = button->frame().size;
    button->setOrigin({12, 7});
    EXPECT_EQ(button->frame(), Rect(Point{12, 7}, size));
}

// Equal indexes, or an index past the children, call the completion at once with `true`; the count
// is read before any `settle`.
TEST_F(KXComViewControllerTest, TransitionsWithBadIndexesOnlyComplete) {
    auto parent = ViewController::make<KXComViewController>();
    show({parent});
    int completions = 0;
    auto count = [&](bool finished) {
        EXPECT_TRUE(finished);
        ++completions;
    };
    KXComAddition::
        transitionFromViewControllerAtIndex_toViewControllerAtIndex_animations_completion(
            *parent, 0, 0, {}, count);
    EXPECT_EQ(completions, 1);

    // Plain view controllers as children. Only the first child's view is in the parent, so a valid
    // transition must swap it for the second's view.
    auto first = ViewController::make<ViewController>();
    auto second = ViewController::make<ViewController>();
    parent->add_child(first);
    parent->add_child(second);
    parent->view()->add_subview(first->view());
    KXComAddition::
        transitionFromViewControllerAtIndex_toViewControllerAtIndex_animations_completion(
            *parent, 0, 2, {}, count);
    EXPECT_EQ(completions, 2);
    KXComAddition::
        transitionFromViewControllerAtIndex_toViewControllerAtIndex_animations_completion(
            *parent, 0, 1, {}, count);
    // The valid transition's completion is counted after `settle`, and by then the second view has
    // replaced the first.
    settle();
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(second->view()->superview(), parent->view());
    EXPECT_FALSE(first->view()->superview());
}

// The tip label is found by its tag and starts at y 0. It is still visible 0.6 seconds in, and
// after `settle` it rests at minus `tipHeight`, just above the view.
TEST_F(KXComViewControllerTest, TipSlidesDownAndBack) {
    auto screen = ViewController::make<KXComViewController>();
    show({screen});
    KXComAddition::showTipLableFromTopWithTitle(*screen, "数据已更新");
    auto tip =
        std::dynamic_pointer_cast<Label>(screen->view()->view_with_tag(KXComAddition::tipLabelTag));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text(), "数据已更新");
    EXPECT_EQ(tip->frame().y(), 0);
    driver().advance(0.6);
    EXPECT_TRUE(driver().is_visible(*tip));
    settle();
    EXPECT_EQ(tip->frame().y(), -KXComAddition::tipHeight);
}

}  // namespace
}  // namespace lx::test

/*
 * Drives a navigation controller through pushes, pops and bar layout, and compares the callbacks
 * its children receive against an expected order. The fixture makes a recording controller "A" the
 * root of a navigation controller, installs that as the window's root, settles, and clears the
 * log, so each test's log starts after the root has appeared. screen() makes more controllers that
 * write into that same log, titled with their names. Content frames assume a 375 by 667 window
 * with a 44-point bar on top, which leaves Rect(0, 44, 375, 623) for content. Animated cases are
 * stepped on the driver's clock or run to the end with settle().
 */
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "tests/platform/ui/RecordingController.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

using Log = std::vector<std::string>;

class NavigationControllerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        log = make_log();
        a = ViewController::make<RecordingController>("A", log);
        a->set_title("甲");
        nav = ViewController::make<NavigationController>(a);
        window().set_root_view_controller(nav);
        settle();
        log->clear();
    }

    std::shared_ptr<RecordingController> screen(const std::string& name) {
        auto controller = ViewController::make<RecordingController>(name, log);
        controller->set_title(name);
        return controller;
    }

    EventLog log;
    std::shared_ptr<RecordingController> a;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(NavigationControllerTest, RootAppearsWithTheWindow) {
    auto log2 = make_log();
    auto root = ViewController::make<RecordingController>("R", log2);
    auto other = ViewController::make<NavigationController>(root);
    window().set_root_view_controller(other);
    // The parent moves (will-move, did-move) are logged before the view loads; loading and
    // appearing follow once the window shows the controller.
    EXPECT_EQ(*log2, (Log{"R will-move", "R did-move", "R load", "R will-appear", "R did-appear"}));
    EXPECT_EQ(root->navigation_controller(), other);
    EXPECT_EQ(root->view()->frame(), Rect(0, 44, 375, 623));
}

TEST_F(NavigationControllerTest, PushCallsAppearanceInThePlatformOrder) {
    auto b = screen("B");
    nav->push(b, false);
    // A non-animated push: B joins and loads, A's disappearance brackets B's appearance, and B's
    // did-move comes last of all.
    EXPECT_EQ(*log, (Log{"B will-move", "B load", "A will-disappear", "B will-appear",
                         "A did-disappear", "B did-appear", "B did-move"}));
    EXPECT_EQ(nav->top_view_controller(), b);
    EXPECT_EQ(nav->view_controllers(), (std::vector<ViewControllerRef>{a, b}));
    // A stays on the stack, but its view leaves the hierarchy.
    EXPECT_FALSE(a->view()->superview());
    EXPECT_EQ(b->view()->superview(), nav->view());
    EXPECT_EQ(b->navigation_controller(), nav);
}

TEST_F(NavigationControllerTest, AnimatedPushSlidesInOnTheClock) {
    auto b = screen("B");
    nav->push(b, true);
    // Only the will- calls have happened so far; the did- calls wait for the slide to end.
    EXPECT_EQ(*log, (Log{"B will-move", "B load", "A will-disappear animated",
                         "B will-appear animated"}));
    // The model frame is final at once; the drawing starts off to the right.
    Rect content(0, 44, 375, 623);
    EXPECT_EQ(b->view()->frame(), content);
    EXPECT_GT(b->view()->presentation_frame().x(), 300);
    // Halfway through, B has moved to somewhere between 0 and 375, and A has slid past the left
    // edge.
    driver().advance(NavigationController::kPushDuration / 2);
    double middle = b->view()->presentation_frame().x();
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 375);
    EXPECT_LT(a->view()->presentation_frame().x(), 0);
    EXPECT_EQ(a->view()->superview(), nav->view());  // still sliding out
    settle();
    EXPECT_EQ(*log,
              (Log{"B will-move", "B load", "A will-disappear animated", "B will-appear animated",
                   "A did-disappear animated", "B did-appear animated", "B did-move"}));
    EXPECT_EQ(b->view()->presentation_frame(), content);
    EXPECT_FALSE(a->view()->superview());
    // A's model frame was never moved; only its drawing slid.
    EXPECT_EQ(a->view()->frame(), content);
}

TEST_F(NavigationControllerTest, PopReversesThePushAndLetsGoAfterwards) {
    auto b = screen("B");
    nav->push(b, false);
    log->clear();
    std::shared_ptr<NavigationController> seen_while_leaving;
    // pop returns the controller it removed, and the top changes at once, before the animation
    // ends.
    auto popped = nav->pop(true);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(nav->top_view_controller(), a);
    // Still a child while it slides out, so it finds its navigation controller.
    EXPECT_EQ(b->navigation_controller(), nav);
    settle();
    // The move-away pair brackets the whole transition. The parent link is cleared only at the
    // end, which the next two checks show.
    EXPECT_EQ(*log, (Log{"B will-move-away", "B will-disappear animated", "A will-appear animated",
                         "B did-disappear animated", "A did-appear animated", "B did-move-away"}));
    EXPECT_FALSE(b->navigation_controller());
    EXPECT_FALSE(b->parent());
    EXPECT_FALSE(b->view()->superview());
    EXPECT_EQ(a->view()->superview(), nav->view());
    // Popping the root is refused and returns null.
    EXPECT_FALSE(nav->pop(false));  // the root stays
}

TEST_F(NavigationControllerTest, PopToRootSkipsTheControllersInBetween) {
    auto b = screen("B");
    auto c = screen("C");
    auto d = screen("D");
    nav->push(b, false);
    nav->push(c, false);
    nav->push(d, false);
    log->clear();
    auto popped = nav->pop_to_root(false);
    EXPECT_EQ(popped, (std::vector<ViewControllerRef>{b, c, d}));
    // Every popped controller gets will-move-away first. Only D, the visible one, and A receive
    // appearance calls; B and C had already disappeared. The did-move-away calls then follow in
    // stack order.
    EXPECT_EQ(*log, (Log{"B will-move-away", "C will-move-away", "D will-move-away",
                         "D will-disappear", "A will-appear", "D did-disappear", "A did-appear",
                         "B did-move-away", "C did-move-away", "D did-move-away"}));
    EXPECT_EQ(nav->view_controllers(), (std::vector<ViewControllerRef>{a}));
    // Already at the root, so nothing is popped.
    EXPECT_TRUE(nav->pop_to_root(false).empty());
}

TEST_F(NavigationControllerTest, PopToAControllerInTheMiddle) {
    auto b = screen("B");
    auto c = screen("C");
    nav->push(b, false);
    nav->push(c, false);
    // pop_to returns the controllers above its target, and the target becomes the top.
    EXPECT_EQ(nav->pop_to(b, false), (std::vector<ViewControllerRef>{c}));
    EXPECT_EQ(nav->top_view_controller(), b);
    // A controller that is not on the stack pops nothing and leaves the stack as it was.
    EXPECT_TRUE(nav->pop_to(screen("stranger"), false).empty());
    EXPECT_EQ(nav->top_view_controller(), b);
}

TEST_F(NavigationControllerTest, ChangesDuringAnAnimationCatchUpWhenItEnds) {
    auto b = screen("B");
    auto c = screen("C");
    nav->push(b, true);
    nav->push(c, true);
    // The stack updates at once even while the first push is still animating.
    EXPECT_EQ(nav->top_view_controller(), c);
    settle();
    EXPECT_EQ(c->view()->superview(), nav->view());
    EXPECT_FALSE(b->view()->superview());
    EXPECT_FALSE(a->view()->superview());
    EXPECT_EQ(c->appearance_state(), AppearanceState::Appeared);
    EXPECT_EQ(b->appearance_state(), AppearanceState::Disappeared);
    EXPECT_EQ(a->appearance_state(), AppearanceState::Disappeared);

    // Pushed and popped again within one animation: the stack shows the root again.
    auto d = screen("D");
    nav->pop_to_root(true);
    nav->push(d, true);
    nav->pop(true);
    settle();
    EXPECT_EQ(nav->top_view_controller(), a);
    EXPECT_EQ(a->appearance_state(), AppearanceState::Appeared);
    // Two subviews: views left over from D or from the catch-up would make this count larger.
    EXPECT_EQ(nav->view()->subviews().size(), 2u);  // the root's view and the bar
    EXPECT_FALSE(d->parent());
    EXPECT_EQ(Animation::running_count(), 0u);
}

TEST_F(NavigationControllerTest, RefusesControllersThatBelongElsewhere) {
    auto b = screen("B");
    nav->push(b, false);
    // Each of these three pushes is ignored: one already on the stack, the root itself, and null.
    // Only A and B remain.
    nav->push(b, false);
    nav->push(a, false);
    nav->push(nullptr, false);
    EXPECT_EQ(nav->view_controllers().size(), 2u);
    auto other = ViewController::make<NavigationController>(screen("X"));
    // b already belongs to nav, so another navigation controller refuses it too.
    other->push(b, false);
    EXPECT_EQ(other->view_controllers().size(), 1u);
}

TEST_F(NavigationControllerTest, OffScreenPushesCallNoAppearance) {
    auto log2 = make_log();
    auto root = ViewController::make<RecordingController>("R", log2);
    auto hidden_nav = ViewController::make<NavigationController>(root);
    // The navigation controller is not in a window; this call only forces its view, and so the
    // root's, to load.
    hidden_nav->view();
    hidden_nav->push(ViewController::make<RecordingController>("S", log2), true);
    // Off screen the push still moves S in and loads its view, but logs no appearance calls and
    // starts no animation.
    EXPECT_EQ(*log2,
              (Log{"R will-move", "R did-move", "R load", "S will-move", "S load", "S did-move"}));
    EXPECT_EQ(Animation::running_count(), 0u);
}

TEST_F(NavigationControllerTest, BarShowsTitleBackButtonAndPopsWithIt) {
    auto bar = nav->navigation_bar();
    EXPECT_EQ(bar->frame(), Rect(0, 0, 375, 44));
    EXPECT_EQ(bar->title_label()->text(), "甲");
    EXPECT_FALSE(bar->back_button());

    auto b = screen("乙");
    nav->push(b, false);
    ASSERT_TRUE(bar->back_button());
    // The back button's title is "‹ " followed by the previous controller's title.
    EXPECT_EQ(bar->back_button()->current_title(), "‹ 甲");
    EXPECT_EQ(bar->title_label()->text(), "乙");
    b->set_title("新标题");
    // Changing the top controller's title updates the bar straight away.
    EXPECT_EQ(bar->title_label()->text(), "新标题");

    // Tapping the back button pops with an animation, so the result is checked after settle().
    ASSERT_TRUE(driver().tap_text("‹ 甲"));
    settle();
    EXPECT_EQ(nav->top_view_controller(), a);
    EXPECT_FALSE(bar->back_button());
}

TEST_F(NavigationControllerTest, BackButtonFallsBackToAPlainTitle) {
    a->set_title("");
    nav->push(screen("B"), false);
    EXPECT_EQ(nav->navigation_bar()->back_button()->current_title(), "‹ 返回");
    // The back title comes from the item of the controller being returned to, A, not from the top
    // controller's item.
    a->navigation_item().set_back_button_title("列表");
    EXPECT_EQ(nav->navigation_bar()->back_button()->current_title(), "‹ 列表");
}

TEST_F(NavigationControllerTest, ItemsSitAtTheEdgesAndFixedSpacesMoveThem) {
    auto b = screen("B");
    int taps = 0;
    auto custom = View::make<View>(Rect(0, 0, 30, 30));
    auto right = BarButtonItem::with_title("完成", [&] { ++taps; });
    b->navigation_item().set_right_items({right});
    b->navigation_item().set_left_items(
        {BarButtonItem::fixed_space(-10), BarButtonItem::with_custom_view(custom)});
    nav->push(b, false);
    auto bar = nav->navigation_bar();
    bar->layout_if_needed();
    EXPECT_FALSE(bar->back_button());  // left items replace it
    // y 7 centres the 30-point view in the 44-point bar. The x reflects the -10 fixed space placed
    // before it.
    EXPECT_EQ(custom->frame(), Rect(6, 7, 30, 30));
    auto done = driver().find_text("完成");
    ASSERT_TRUE(done);
    EXPECT_DOUBLE_EQ(done->frame().max_x(), 375 - NavigationBar::kEdgeMargin);
    driver().tap(done);
    EXPECT_EQ(taps, 1);
    // Disabling the item and setting it again makes taps on it do nothing, so the count stays at
    // 1.
    right->set_enabled(false);
    b->navigation_item().set_right_items({right});
    driver().tap(driver().find_text("完成"));
    EXPECT_EQ(taps, 1);
}

TEST_F(NavigationControllerTest, CustomItemsKeepTheirSizeCentredInTheBar) {
    // A flat button placed low in its item, a square button, and a view taller than the bar.
    auto flat = View::make<Button>(Rect(0, 12, 20, 4));
    auto square = View::make<Button>(Rect(0, 0, 20, 20));
    auto tall = View::make<View>(Rect(0, 0, 30, 60));
    a->navigation_item().set_right_items(
        {BarButtonItem::with_custom_view(flat), BarButtonItem::with_custom_view(square)});
    a->navigation_item().set_left_items({BarButtonItem::with_custom_view(tall)});
    auto bar = nav->navigation_bar();
    bar->layout_if_needed();
    const double right = 375 - NavigationBar::kEdgeMargin;
    // Each item is centred vertically at its own size, so the flat button's 4 points give y (44 -
    // 4) / 2 = 20 and its own y of 12 is ignored. The first right item sits at the right edge.
    EXPECT_EQ(flat->frame(), Rect(right - 20, 20, 20, 4));
    // The second right item lies to the left of the first, kItemSpacing apart. Its 20-point height
    // gives y 12.
    EXPECT_EQ(square->frame(), Rect(right - 20 - NavigationBar::kItemSpacing - 20, 12, 20, 20));
    // A view taller than the bar is clamped to the bar's 44 points, at y 0.
    EXPECT_EQ(tall->frame(), Rect(NavigationBar::kEdgeMargin, 0, 30, 44));
}

TEST_F(NavigationControllerTest, HiddenBarGivesTheContentTheWholeView) {
    nav->set_navigation_bar_hidden(true);
    EXPECT_TRUE(nav->navigation_bar()->is_hidden());
    EXPECT_EQ(a->view()->frame(), Rect(0, 0, 375, 667));
    auto b = screen("B");
    nav->push(b, true);
    settle();
    EXPECT_EQ(b->view()->frame(), Rect(0, 0, 375, 667));
    nav->set_navigation_bar_hidden(false);
    // Showing the bar again shrinks the current top's view back under it.
    EXPECT_EQ(b->view()->frame(), Rect(0, 44, 375, 623));
}

TEST_F(NavigationControllerTest, TitleViewTakesThePlaceOfTheTitle) {
    auto title_view = View::make<View>(Rect(0, 0, 100, 30));
    a->navigation_item().set_title_view(title_view);
    auto bar = nav->navigation_bar();
    bar->layout_if_needed();
    EXPECT_EQ(title_view->superview(), bar);
    EXPECT_TRUE(bar->title_label()->is_hidden());
    // Centred in the bar: x (375 - 100) / 2 = 137.5, y (44 - 30) / 2 = 7.
    EXPECT_EQ(title_view->frame(), Rect(137.5, 7, 100, 30));
}

}  // namespace
}  // namespace lx::test

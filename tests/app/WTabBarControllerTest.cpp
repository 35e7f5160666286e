/*
 * Checks WTabBarController and WTabBarView on top of AppUiTest's fresh app state. The fixture
 * builds a shell, lets WGlobalDataMng set up its tabs, makes it the window root and waits for the
 * data tab's first load to hide its HUD, so each TEST_F starts with tab 2 shown. Helpers find each
 * tab's title label and icon by tag inside the bar's background views, and expect_selected checks
 * colors, icons, curIdx and that exactly one tab view is shown. Stand-alone bars built with a
 * RecordingDelegate check index bounds and how a button behaves once its bar is gone.
 */
#include <memory>
#include <vector>

#include "app/WTabBarController.h"
#include "gamedata/WImageMgr.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/app/AppUiTest.h"
#include "toolkit/WBaseNavigationController.h"
#include "toolkit/WBaseViewController.h"

namespace {

class TabShellTest : public AppUiTest {
protected:
    void SetUp() override {
        AppUiTest::SetUp();
        shell_ = std::make_shared<WTabBarController>();
        WGlobalDataMng::shareInstance().setup_tabbar(shell_);
        window().set_root_view_controller(shell_);
        settle();
        // The data tab's first page loads its heroes behind a blocking HUD.
        ASSERT_TRUE(wait_until([] { return !lx::ProgressHUD::is_visible(); }));
        settle();
    }

    void TearDown() override {
        // The shell is released before AppUiTest's teardown drains the run loop and clears the
        // settings and the home folder.
        shell_.reset();
        AppUiTest::TearDown();
    }

    // The video and guides tabs load their first page behind a spinner that dims the screen.
    void wait_for_first_load() {
        // Pending driver work runs first. The wait then ends once no spinner-kind HUD is shown;
        // other HUD kinds do not hold it.
        driver().drain();
        ASSERT_TRUE(wait_until([] {
            auto hud = lx::ProgressHUD::shared_view();
            return !(hud->is_shown() && hud->kind() == lx::ProgressHUD::Kind::Spinner);
        }));
        settle();
    }

    // The navigation views shown by the shell (tagged as the shown tab).
    std::vector<std::shared_ptr<lx::View>> shown_views() {
        std::vector<std::shared_ptr<lx::View>> shown;
        // Only views tagged kShownTabTag count, and expect_selected requires exactly one.
        for (const auto& view : shell_->view()->subviews()) {
            if (view->tag() == WTabBarController::kShownTabTag)
                shown.push_back(view);
        }
        return shown;
    }

    std::shared_ptr<lx::ViewController> root(size_t tab) {
        // at throws for a bad tab index. The root is the first controller on that tab's navigation
        // stack.
        return shell_->arrayViewControllers().at(tab)->view_controllers().front();
    }

    std::shared_ptr<lx::Label> title_of(int tab) {
        return std::dynamic_pointer_cast<lx::Label>(
            shell_->tabbar()->arrayBtnBGViews().at(tab)->view_with_tag(WTabBarView::kTitleTag));
    }

    std::shared_ptr<lx::ImageView> icon_of(int tab) {
        return std::dynamic_pointer_cast<lx::ImageView>(
            shell_->tabbar()->arrayBtnBGViews().at(tab)->view_with_tag(WTabBarView::kIconTag));
    }

    // Checks that exactly `selected` is drawn as chosen.
    void expect_selected(int selected) {
        // The chosen tab must show the accent color and its selected icon, and every other tab
        // must show gray and its plain icon. Icons are compared with the image
        // WImageMgr::com_image returns for that name.
        for (int i = 0; i < WTabBarView::kTabCount; ++i) {
            SCOPED_TRACE(i);
            bool chosen = i == selected;
            EXPECT_EQ(title_of(i)->text_color(),
                      chosen ? WBaseViewController::accent_color() : lx::Color::gray());
            const auto& names =
                chosen ? WTabBarView::selected_icon_names() : WTabBarView::icon_names();
            ASSERT_TRUE(icon_of(i)->image());
            EXPECT_EQ(icon_of(i)->image(), WImageMgr::com_image(names[i]));
        }
        EXPECT_EQ(shell_->tabbar()->curIdx(), selected);
        auto shown = shown_views();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], shell_->arrayViewControllers()[selected]->view());
    }

    std::shared_ptr<WTabBarController> shell_;
};

// On the 375 by 667 screen, the 44-high bar sits at y 623 (667 - 44) and the shown tab fills the
// whole screen under it. The bar comes later among the subviews, so it is drawn over the tab.
TEST_F(TabShellTest, LaunchShowsTheDataTabUnderTheBar) {
    ASSERT_EQ(shell_->arrayViewControllers().size(), 5u);
    expect_selected(2);
    auto bar = shell_->tabbar();
    EXPECT_EQ(bar->frame(), lx::Rect(0, 623, 375, 44));
    auto shown = shown_views().front();
    EXPECT_EQ(shown->frame(), lx::Rect(0, 0, 375, 667));
    const auto& subviews = shell_->view()->subviews();
    EXPECT_LT(std::find(subviews.begin(), subviews.end(), shown),
              std::find(subviews.begin(), subviews.end(), bar));
    // Every tab screen exists from launch; only the shown one has loaded its view.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(root(i)->is_view_loaded(), i == 2) << i;
    // The roots of tabs 3 and 4 are identified by class name only, since their views are not
    // loaded.
    EXPECT_EQ(root(3)->class_name(), std::string("WMainSelfMadeViewController"));
    EXPECT_EQ(root(4)->class_name(), std::string("WMainSNSViewController"));
    EXPECT_TRUE(driver().is_visible(*driver().find_text("英雄")));
    EXPECT_FALSE(bar->is_hidden());
}

// Buttons are tagged 100 + i and their background views 200 + i. At 375 wide, each of the five
// buttons is 75 wide, with a 40 by 32 icon at x 17.5 ((75 - 40) / 2) and an 11-high title at y 33.
TEST_F(TabShellTest, BarButtonsTitlesAndTags) {
    const auto& buttons = shell_->tabbar()->arrayBtns();
    ASSERT_EQ(buttons.size(), 5u);
    std::vector<std::string> titles;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons[i]->tag(), 100 + i);
        EXPECT_EQ(buttons[i]->frame(), lx::Rect(i * 75, 0, 75, 44));
        EXPECT_EQ(shell_->tabbar()->arrayBtnBGViews()[i]->tag(), 200 + i);
        EXPECT_EQ(icon_of(i)->frame(), lx::Rect(17.5, 0, 40, 32));
        EXPECT_EQ(title_of(i)->frame(), lx::Rect(0, 33, 75, 11));
        titles.push_back(title_of(i)->text());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"视频", "攻略", "数据", "原创", "一起玩"}));
}

// Tapping tab 0 makes its root appear and the data tab's root disappear. The video tab's first
// load is awaited before its text is checked.
TEST_F(TabShellTest, TappingATabSwapsTheShownScreenAndItsAppearance) {
    auto data_root = root(2);
    ASSERT_TRUE(driver().tap(shell_->tabbar()->arrayBtns()[0]));
    settle();
    expect_selected(0);
    EXPECT_EQ(root(0)->appearance_state(), lx::AppearanceState::Appeared);
    EXPECT_EQ(data_root->appearance_state(), lx::AppearanceState::Disappeared);
    wait_for_first_load();
    EXPECT_TRUE(driver().is_visible(*driver().find_text("视频")));

    ASSERT_TRUE(driver().tap(shell_->tabbar()->arrayBtns()[4]));
    settle();
    expect_selected(4);
    EXPECT_EQ(root(4)->appearance_state(), lx::AppearanceState::Appeared);
    EXPECT_EQ(root(0)->appearance_state(), lx::AppearanceState::Disappeared);
}

// A screen pushed above a tab root hides the bar, and only roots count as main screens for
// is_main_vc. Switching tabs keeps each navigation stack, and the bar's visibility follows the top
// of the shown stack.
TEST_F(TabShellTest, EachTabKeepsItsStackAndTheBarHidesAboveTheRoots) {
    auto navigation = shell_->arrayViewControllers()[2];
    auto detail = std::make_shared<WBaseViewController>();
    navigation->push(detail, false);
    settle();
    EXPECT_TRUE(shell_->tabbar()->is_hidden());
    EXPECT_FALSE(WGlobalDataMng::shareInstance().is_main_vc(detail.get()));
    EXPECT_TRUE(WGlobalDataMng::shareInstance().is_main_vc(root(2).get()));

    // Away and back: the pushed screen is still on top. The bar shows on the other tab's root.
    shell_->tabbar()->setCurIndex(1);
    settle();
    wait_for_first_load();
    EXPECT_FALSE(shell_->tabbar()->is_hidden());
    shell_->tabbar()->setCurIndex(2);
    settle();
    EXPECT_EQ(navigation->top_view_controller(), detail);
    EXPECT_TRUE(shell_->tabbar()->is_hidden());

    navigation->pop(false);
    settle();
    EXPECT_FALSE(shell_->tabbar()->is_hidden());
}

// Tapping the shown tab again keeps the same view, and its root stays appeared.
TEST_F(TabShellTest, TappingTheShownTabLeavesTheSameScreen) {
    auto before = shown_views().front();
    ASSERT_TRUE(driver().tap(shell_->tabbar()->arrayBtns()[2]));
    settle();
    expect_selected(2);
    EXPECT_EQ(shown_views().front(), before);
    EXPECT_EQ(root(2)->appearance_state(), lx::AppearanceState::Appeared);
}

// Hears which tab the bar chose.
class RecordingDelegate : public WTabBarDelegate {
public:
    // Records each index the bar reports, in order.
    void touchWTabBarAtIndex(int64_t index) override { chosen.push_back(index); }
    std::vector<int64_t> chosen;
};

// setCurIndex(3) is valid and reaches the delegate. Indexes outside 0 to 4 leave curIdx at 3 and
// tell the delegate nothing.
TEST_F(TabShellTest, OutOfRangeIndexesChangeNothing) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto bar = lx::View::make<WTabBarView>(lx::Rect(0, 0, 375, 44), delegate);
    bar->setCurIndex(3);
    for (int64_t index : {5, 6, -1, -100}) {
        bar->setCurIndex(index);
        EXPECT_EQ(bar->curIdx(), 3);
    }
    EXPECT_EQ(delegate->chosen, (std::vector<int64_t>{3}));
}

// The test keeps button 1 alive past its bar. After the bar is released, its action reaches no
// one, so the delegate hears only the first tap.
TEST_F(TabShellTest, AButtonKeptPastItsBarTellsNobody) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto bar = lx::View::make<WTabBarView>(lx::Rect(0, 0, 375, 44), delegate);
    auto button = bar->arrayBtns()[1];
    button->send_actions(lx::ControlEventTouchUpInside);
    EXPECT_EQ(delegate->chosen, (std::vector<int64_t>{1}));

    bar.reset();
    button->send_actions(lx::ControlEventTouchUpInside);
    EXPECT_EQ(delegate->chosen, (std::vector<int64_t>{1}));
}

// A stand-alone bar starts at index 0. A touch-down followed by a drag out is not a choice, so
// curIdx stays 0.
TEST_F(TabShellTest, ATabIsChosenOnlyWhenTheFingerLifts) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto bar = lx::View::make<WTabBarView>(lx::Rect(0, 0, 375, 44), delegate);
    auto button = bar->arrayBtns()[2];
    button->send_actions(lx::ControlEventTouchDown);
    button->send_actions(lx::ControlEventTouchDragExit);
    EXPECT_EQ(bar->curIdx(), 0);
    EXPECT_TRUE(delegate->chosen.empty());

    // Past its bar too, a button's touches reach nothing.
    bar.reset();
    button->send_actions(lx::ControlEventTouchDown | lx::ControlEventTouchDragExit);
    EXPECT_TRUE(delegate->chosen.empty());
}

// On the 320-wide small phone, each button is 320 / 5 = 64 wide, and the 40-wide icon sits at x 12
// ((64 - 40) / 2). The test sets the device to the regular phone at the end because
// Device::current is shared.
TEST_F(TabShellTest, NarrowScreenButtonsAreSixtyFourPointsWide) {
    lx::Device::set_current(lx::Device::phone_small());
    auto delegate = std::make_shared<RecordingDelegate>();
    auto bar = lx::View::make<WTabBarView>(lx::Rect(0, 524, 320, 44), delegate);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bar->arrayBtns()[i]->frame(), lx::Rect(i * 64, 0, 64, 44));
        auto icon = bar->arrayBtnBGViews()[i]->view_with_tag(WTabBarView::kIconTag);
        EXPECT_EQ(icon->frame().x(), 12);
    }
    lx::Device::set_current(lx::Device::phone());
}

}  // namespace

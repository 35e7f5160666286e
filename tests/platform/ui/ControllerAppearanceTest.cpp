// Controllers whose views are swapped in and out by hand, without containment, as a tab shell
// does with its tabs' navigation controllers.
#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "tests/platform/ui/RecordingController.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

using Log = std::vector<std::string>;

// Keeps two tabs, each a navigation controller, and shows one at a time by swapping its view
// into its own, below a bar, with no containment calls.
class TabShell : public ViewController {
public:
    // Only stores the tabs; no tab view is made until select runs.
    explicit TabShell(std::vector<std::shared_ptr<NavigationController>> tabs)
        : tabs_(std::move(tabs)) {}

    // Removes the shown tab's view, then sizes the chosen tab's view to the shell and inserts it
    // under the bar. Choosing the shown tab again removes and re-adds the same view, which the
    // tests see as a disappear followed by an appear. The index is not checked against tabs_.
    void select(size_t index) {
        if (shown_)
            shown_->remove_from_superview();
        shown_ = tabs_[index]->view();
        shown_->set_frame(view()->bounds());
        view()->insert_subview_below(shown_, bar_);
    }

protected:
    void view_did_load() override {
        // The bar spans y 623 to 667 and must exist before select runs, since select inserts below
        // it.
        bar_ = View::make<View>(Rect(0, 623, 375, 44));
        view()->add_subview(bar_);
        // Tab 1 is the one shown at launch.
        select(1);
    }

private:
    std::vector<std::shared_ptr<NavigationController>> tabs_;
    std::shared_ptr<View> bar_;
    std::shared_ptr<View> shown_;
};

class ControllerAppearanceTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        log = make_log();
        // Both controllers write to the same log, each entry prefixed with the controller's name.
        first = ViewController::make<RecordingController>("First", log);
        second = ViewController::make<RecordingController>("Second", log);
        // Each controller becomes the root of its own navigation controller; nothing is loaded
        // until the shell becomes the window's root.
        shell = ViewController::make<TabShell>(std::vector{
            ViewController::make<NavigationController>(first),
            ViewController::make<NavigationController>(second),
        });
    }

    EventLog log;
    std::shared_ptr<RecordingController> first;
    std::shared_ptr<RecordingController> second;
    std::shared_ptr<TabShell> shell;
};

TEST_F(ControllerAppearanceTest, TheTabShownAtLaunchAppearsWithTheWindow) {
    window().set_root_view_controller(shell);
    // Only Second is logged: First's tab view is never added, so First is neither loaded nor
    // shown.
    EXPECT_EQ(*log, (Log{"Second will-move", "Second did-move", "Second load", "Second will-appear",
                         "Second did-appear"}));
    EXPECT_EQ(second->appearance_state(), AppearanceState::Appeared);
    EXPECT_EQ(first->appearance_state(), AppearanceState::Disappeared);
}

TEST_F(ControllerAppearanceTest, SwitchingTabsDisappearsTheOldRootAndAppearsTheNew) {
    window().set_root_view_controller(shell);
    log->clear();
    shell->select(0);
    // The old view is removed first, so Second disappears before First is moved into its
    // navigation controller, loaded and shown.
    EXPECT_EQ(*log, (Log{"Second will-disappear", "Second did-disappear", "First will-move",
                         "First did-move", "First load", "First will-appear", "First did-appear"}));
    log->clear();
    shell->select(0);  // the same tab again: out and back in
    EXPECT_EQ(*log, (Log{"First will-disappear", "First did-disappear", "First will-appear",
                         "First did-appear"}));
}

TEST_F(ControllerAppearanceTest, AHiddenTabsStackChangesQuietlyAndShowsItsTopOnReturn) {
    window().set_root_view_controller(shell);
    shell->select(0);
    shell->select(1);
    auto pushed = ViewController::make<RecordingController>("Pushed", log);
    log->clear();
    first->navigation_controller()->push(pushed, true);
    // The tab is off screen, so the pushed controller loads and moves in without appearing.
    EXPECT_EQ(*log, (Log{"Pushed will-move", "Pushed load", "Pushed did-move"}));
    log->clear();
    shell->select(0);
    // Returning shows the top of the stack, while First, under the push, stays disappeared.
    EXPECT_EQ(*log, (Log{"Second will-disappear", "Second did-disappear", "Pushed will-appear",
                         "Pushed did-appear"}));
    EXPECT_EQ(first->appearance_state(), AppearanceState::Disappeared);
}

TEST_F(ControllerAppearanceTest, TheTabRootDisappearsUnderAPushAndAPresentation) {
    window().set_root_view_controller(shell);
    auto nav = second->navigation_controller();
    auto detail = ViewController::make<RecordingController>("Detail", log);
    log->clear();
    nav->push(detail, false);
    nav->pop(false);
    auto modal = ViewController::make<RecordingController>("Modal", log);
    second->present(modal, false);
    second->dismiss(false);
    // Push, pop, present and dismiss all run unanimated. Each will-disappear of the leaving
    // controller comes just before the will-appear of the coming one, and the did events follow in
    // the same order. Presenting logs no move events for Modal.
    EXPECT_EQ(*log, (Log{"Detail will-move",      "Detail load",
                         "Second will-disappear", "Detail will-appear",
                         "Second did-disappear",  "Detail did-appear",
                         "Detail did-move",       "Detail will-move-away",
                         "Detail will-disappear", "Second will-appear",
                         "Detail did-disappear",  "Second did-appear",
                         "Detail did-move-away",  "Modal load",
                         "Second will-disappear", "Modal will-appear",
                         "Second did-disappear",  "Modal did-appear",
                         "Modal will-disappear",  "Second will-appear",
                         "Modal did-disappear",   "Second did-appear"}));
}

TEST_F(ControllerAppearanceTest, ACoveredTabDoesNotAppearWhenItsStackChanges) {
    window().set_root_view_controller(shell);
    auto modal = ViewController::make<RecordingController>("Modal", log);
    second->present(modal, false);
    log->clear();
    auto nav = second->navigation_controller();
    auto under = ViewController::make<RecordingController>("Under", log);
    nav->push(under, false);
    // The modal covers the tab, so the pushed controller loads without appearing.
    EXPECT_EQ(*log, (Log{"Under will-move", "Under load", "Under did-move"}));
    log->clear();
    second->dismiss(false);  // the presenter is no longer on top: it dismisses all the same
    // Dismissing reveals the new top of the stack, so Under appears and Second does not.
    EXPECT_EQ(*log, (Log{"Modal will-disappear", "Under will-appear", "Modal did-disappear",
                         "Under did-appear"}));
}

}  // namespace
}  // namespace lx::test

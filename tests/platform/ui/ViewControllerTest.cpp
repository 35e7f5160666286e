/*
 * Exercises view controllers inside a test window: lazy view loading, modal presentation and
 * dismissal in both transition styles, child containment, child transitions and root replacement,
 * each checked through the appearance events the controllers log. Each test starts from a fixture
 * whose root controller is already the window's root and whose shared log has been emptied, so
 * expected logs list only what the test causes. Entries such as "M load" or "Root will-disappear
 * animated" come from RecordingController instances made with that one log, so a single vector
 * shows how several controllers' events interleave. Assertions made between driver().advance()
 * steps see a transition midway; those after settle() see it finished with its completions run.
 */
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/ScaledImageCache.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ControllerView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "tests/platform/ui/RecordingController.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

using Log = std::vector<std::string>;

// Fixture giving every test a window whose root is a logging controller named "Root".
class ViewControllerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The log is created before the root so the root records into the same log that later
        // controllers share.
        log = make_log();
        root = ViewController::make<RecordingController>("Root", log);
        window().set_root_view_controller(root);
        // Installing the root logs its load and appearance; clearing afterwards keeps those
        // entries out of every test's expected log.
        log->clear();
    }

    // Each controller made here writes to the fixture's log, which lets one expected vector check
    // the order of events across controllers.
    std::shared_ptr<RecordingController> make(const std::string& name) {
        return ViewController::make<RecordingController>(name, log);
    }

    EventLog log;
    std::shared_ptr<RecordingController> root;
};

TEST_F(ViewControllerTest, LoadsItsViewOnceOnFirstUse) {
    auto c = make("C");
    EXPECT_FALSE(c->is_view_loaded());
    EXPECT_TRUE(log->empty());
    // The first view() call loads the view; the second must return the same pointer and must not
    // log a second "C load".
    auto view = c->view();
    EXPECT_EQ(c->view(), view);
    EXPECT_EQ(*log, (Log{"C load"}));
    // A freshly loaded view is 375 by 667 before being placed anywhere, and the cast checks that
    // it is a ControllerView pointing back to its own controller.
    EXPECT_EQ(view->frame(), Rect(0, 0, 375, 667));
    EXPECT_EQ(std::dynamic_pointer_cast<ControllerView>(view)->controller(), c);
}

TEST_F(ViewControllerTest, StoresItsStatusBarAndOrientationAnswers) {
    auto c = make("C");
    EXPECT_FALSE(c->prefers_status_bar_hidden());
    EXPECT_FALSE(c->is_portrait_only());
    c->set_prefers_status_bar_hidden(true);
    c->set_portrait_only(true);
    EXPECT_TRUE(c->prefers_status_bar_hidden());
    EXPECT_TRUE(c->is_portrait_only());
}

TEST_F(ViewControllerTest, PresentSlidesUpOverTheWindowAndDismissReturns) {
    auto modal = make("M");
    int presented = 0;
    int dismissed = 0;
    // present returns true once the presentation is under way; the completion also checks that the
    // modal has fully appeared by the time it runs.
    ASSERT_TRUE(root->present(modal, true, [&] {
        ++presented;
        EXPECT_EQ(modal->appearance_state(), AppearanceState::Appeared);
    }));
    EXPECT_EQ(root->presented_view_controller(), modal);
    EXPECT_EQ(modal->presenting_view_controller(), root);
    EXPECT_EQ(modal->view()->superview(), window_ref());
    EXPECT_EQ(modal->view()->frame(), window().bounds());
    // On a 667-point-high window, a y above 600 puts the modal's first drawn frame almost entirely
    // below the screen.
    EXPECT_GT(modal->view()->presentation_frame().y(), 600);  // starts below the screen
    // Halfway through, the modal is strictly between its start and its resting place, the
    // completion has not run yet, and the presenter stays in the window underneath.
    driver().advance(ViewController::kModalTransitionDuration / 2);
    EXPECT_GT(modal->view()->presentation_frame().y(), 0);
    EXPECT_LT(modal->view()->presentation_frame().y(), 667);
    EXPECT_EQ(presented, 0);
    EXPECT_EQ(root->view()->superview(), window_ref());  // seen under the sliding view
    settle();
    EXPECT_EQ(presented, 1);
    // Both will-callbacks come before either did-callback, and in each pair the disappearing
    // controller comes first.
    EXPECT_EQ(*log, (Log{"M load", "Root will-disappear animated", "M will-appear animated",
                         "Root did-disappear animated", "M did-appear animated"}));
    // Once covered, the presenter's view leaves the window: nothing of it shows through.
    EXPECT_FALSE(root->view()->window());
    log->clear();

    modal->dismiss(true, [&] { ++dismissed; });
    EXPECT_EQ(dismissed, 0);
    // Back at once, below the view sliding away.
    ASSERT_EQ(window().subviews().size(), 2u);
    EXPECT_EQ(window().subviews()[0], root->view());
    EXPECT_EQ(window().subviews()[1], modal->view());
    settle();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(*log, (Log{"M will-disappear animated", "Root will-appear animated",
                         "M did-disappear animated", "Root did-appear animated"}));
    EXPECT_FALSE(root->presented_view_controller());
    EXPECT_FALSE(modal->presenting_view_controller());
    EXPECT_FALSE(modal->view()->superview());
}

TEST_F(ViewControllerTest, ACrossDissolveFadesInPlaceAndOutAgain) {
    auto modal = make("M");
    // CoverVertical is the default style until it is changed.
    EXPECT_EQ(modal->modal_transition_style(), ModalTransitionStyle::CoverVertical);
    modal->set_modal_transition_style(ModalTransitionStyle::CrossDissolve);
    int presented = 0;
    ASSERT_TRUE(root->present(modal, true, [&] { ++presented; }));
    const auto view = modal->view();
    // Over the screen from the first frame, invisible, then half seen.
    EXPECT_EQ(view->presentation_frame(), window().bounds());
    EXPECT_EQ(view->presentation_alpha(), 0);
    driver().advance(ViewController::kModalTransitionDuration / 2);
    EXPECT_EQ(view->presentation_frame(), window().bounds());
    EXPECT_GT(view->presentation_alpha(), 0.1);
    EXPECT_LT(view->presentation_alpha(), 0.9);
    EXPECT_EQ(root->view()->superview(), window_ref());  // seen through the fading view
    EXPECT_EQ(presented, 0);
    settle();
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_FALSE(root->view()->window());

    int dismissed = 0;
    modal->dismiss(true, [&] { ++dismissed; });
    EXPECT_EQ(root->view()->superview(), window_ref());
    driver().advance(ViewController::kModalTransitionDuration / 2);
    EXPECT_EQ(view->presentation_frame(), window().bounds());
    EXPECT_GT(view->presentation_alpha(), 0.1);
    EXPECT_LT(view->presentation_alpha(), 0.9);
    EXPECT_EQ(dismissed, 0);
    settle();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(view->superview());

    // Presented again, it fades in from nothing once more and ends fully shown.
    ASSERT_TRUE(root->present(modal, true));
    EXPECT_EQ(view->presentation_alpha(), 0);
    settle();
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_EQ(view->superview(), window_ref());
}

TEST_F(ViewControllerTest, ARootReplacedUnderAPresentationStaysOutOfTheWindow) {
    auto modal = make("M");
    // The root is replaced while its modal is still up; dismissing afterwards must not put the old
    // root's view back, so only Next's view remains and the log has no Root appearance events.
    root->present(modal, false);
    auto next = make("Next");
    window().set_root_view_controller(next);
    log->clear();
    root->dismiss(false);
    ASSERT_EQ(window().subviews().size(), 1u);
    EXPECT_EQ(window().subviews()[0], next->view());
    EXPECT_EQ(*log, (Log{"M will-disappear", "M did-disappear"}));
}

TEST_F(ViewControllerTest, PresentsOneAtATime) {
    auto first = make("F");
    auto second = make("S");
    int completions = 0;
    EXPECT_TRUE(root->present(first, false));
    // A second presentation while one is showing, presenting a controller that is already
    // presented elsewhere, and presenting oneself all return false; the refused completion never
    // runs, even after settle.
    EXPECT_FALSE(root->present(second, false, [&] { ++completions; }));
    EXPECT_FALSE(second->present(first, false));  // already presented elsewhere
    EXPECT_FALSE(root->present(root, false));
    settle();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(root->presented_view_controller(), first);
}

TEST_F(ViewControllerTest, ContentOfAPresentedNavigationControllerDismissesIt) {
    auto content = make("Login");
    auto nav = ViewController::make<NavigationController>(content);
    root->present(nav, false);
    // The navigation controller takes its content as a child before loading it, which is why the
    // move events come before "Login load".
    EXPECT_EQ(*log, (Log{"Login will-move", "Login did-move", "Login load", "Root will-disappear",
                         "Login will-appear", "Root did-disappear", "Login did-appear"}));
    EXPECT_EQ(content->presenting_view_controller(), root);
    log->clear();
    bool done = false;
    // The content reports root as its presenter, so dismissing from the content removes the
    // navigation controller's view; since the dismissal is not animated, the completion has run by
    // the time dismiss returns.
    content->dismiss(false, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(*log, (Log{"Login will-disappear", "Root will-appear", "Login did-disappear",
                         "Root did-appear"}));
    EXPECT_FALSE(nav->view()->superview());
}

// A screen that comes or goes with an animation holds the touches that begin meanwhile, as a
// phone does: the second click of a double click that closed a viewer must not land on the
// screen coming back below it, and one while the viewer comes must not close it again. Touches
// reach the screens again once it has come or gone.
TEST_F(ViewControllerTest, TouchesThatBeginWhileAScreenComesOrGoesReachNothing) {
    int behind = 0;
    root->view()->add_gesture_recognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++behind; }));
    auto viewer = make("Viewer");
    // The handler holds only a weak pointer to the viewer, so it does not own it; if lock() yields
    // null, the tap does nothing.
    std::weak_ptr<ViewController> weak = viewer;
    viewer->view()->add_gesture_recognizer(
        std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto shown = weak.lock())
                shown->dismiss(true);
        }));

    for (auto style : {ModalTransitionStyle::CoverVertical, ModalTransitionStyle::CrossDissolve}) {
        // Failures are tagged with the style's integer value, because the same steps run once for
        // each style.
        SCOPED_TRACE(static_cast<int>(style));
        behind = 0;
        viewer->set_modal_transition_style(style);
        ASSERT_TRUE(root->present(viewer, true));
        driver().advance(ViewController::kModalTransitionDuration / 2);
        // This tap begins halfway through the presentation, so neither the viewer nor the screen
        // behind may react to it.
        driver().tap_at({100, 20});
        settle();
        EXPECT_EQ(behind, 0);
        ASSERT_EQ(root->presented_view_controller(), viewer);

        // This tap begins after the viewer has settled, so the viewer's recognizer receives it and
        // starts an animated dismissal.
        driver().tap_at({100, 20});  // the first click closes the viewer
        driver().advance(ViewController::kModalTransitionDuration / 2);
        // Coming halfway through the dismissal, this tap must not reach the root that is
        // reappearing underneath.
        driver().tap_at({100, 20});  // the second comes within a double click's time
        settle();
        EXPECT_FALSE(root->presented_view_controller());
        EXPECT_EQ(behind, 0);
        // Once the dismissal has settled, touches reach the root again, so one tap counts exactly
        // once.
        driver().tap_at({100, 20});
        EXPECT_EQ(behind, 1);
    }
}

TEST_F(ViewControllerTest, DismissWaitsForARunningPresentation) {
    auto modal = make("M");
    std::vector<std::string> order;
    root->present(modal, true, [&] { order.push_back("presented"); });
    // This is requested during the animated presentation, so it waits: the modal is still
    // presented, and after settle the completions run in the order presented, then dismissed.
    root->dismiss(true, [&] { order.push_back("dismissed"); });
    EXPECT_EQ(root->presented_view_controller(), modal);  // the dismissal has not begun
    settle();
    EXPECT_EQ(order, (Log{"presented", "dismissed"}));
    EXPECT_FALSE(root->presented_view_controller());
    EXPECT_FALSE(modal->view()->superview());
    EXPECT_EQ(root->appearance_state(), AppearanceState::Appeared);
}

TEST_F(ViewControllerTest, DismissingTakesEverythingPresentedAbove) {
    auto first = make("F");
    auto second = make("S");
    root->present(first, false);
    first->present(second, false);
    log->clear();
    // Dismissing from root also removes S, which F presented; only S and Root log appearance
    // events, because F was already covered by S.
    root->dismiss(false);
    EXPECT_EQ(*log,
              (Log{"S will-disappear", "Root will-appear", "S did-disappear", "Root did-appear"}));
    EXPECT_FALSE(first->view()->superview());
    EXPECT_FALSE(second->view()->superview());
    EXPECT_FALSE(first->presented_view_controller());
}

TEST_F(ViewControllerTest, PresentedViewsStayBelowViewsAddedLaterOnTop) {
    auto banner = View::make<View>(Rect(0, 0, 375, 20));
    window().add_subview(banner);
    auto modal = make("M");
    // The modal's view goes directly above root's view rather than at the end of the window's
    // subviews, so a banner added earlier stays on top while a view added afterwards still goes
    // last.
    root->present(modal, false);
    // Placed right above what it covers: an earlier banner stays on top.
    EXPECT_EQ(window().subviews().back(), banner);
    auto later = View::make<View>(Rect(0, 0, 375, 20));
    window().add_subview(later);
    EXPECT_EQ(window().subviews().back(), later);
}

TEST_F(ViewControllerTest, ChildrenGetMoveCallsAndAppearanceOfTheirContainer) {
    auto child = make("Child");
    root->add_child(child);
    root->view()->add_subview(child->view());
    // Calling add_child, adding the view and then did_move_to_parent produces will-move first and
    // did-move last, with loading and appearance in between because the container is on screen.
    child->did_move_to_parent(root);
    // Its view went into a container on screen, so it appeared.
    EXPECT_EQ(*log, (Log{"Child will-move", "Child load", "Child will-appear", "Child did-appear",
                         "Child did-move"}));
    EXPECT_EQ(child->parent(), root);
    EXPECT_EQ(root->children(), (std::vector<ViewControllerRef>{child}));

    // The root disappears under a modal: the child, whose view is inside, goes with it.
    log->clear();
    auto modal = make("M");
    // A child whose view sits inside the covered root gets its own disappearance events, each
    // right after the root's.
    root->present(modal, false);
    EXPECT_EQ(*log, (Log{"M load", "Root will-disappear", "Child will-disappear", "M will-appear",
                         "Root did-disappear", "Child did-disappear", "M did-appear"}));
    root->dismiss(false);
    log->clear();

    // Removal mirrors adding: will_move_to_parent(nullptr), remove the view, then
    // remove_from_parent; the child disappears between the two move-away events.
    child->will_move_to_parent(nullptr);
    child->view()->remove_from_superview();
    child->remove_from_parent();
    EXPECT_EQ(*log, (Log{"Child will-move-away", "Child will-disappear", "Child did-disappear",
                         "Child did-move-away"}));
    EXPECT_FALSE(child->parent());
    EXPECT_TRUE(root->children().empty());
}

TEST_F(ViewControllerTest, TransitionSwapsChildrenWithACrossFade) {
    auto first = make("One");
    auto second = make("Two");
    root->add_child(first);
    root->add_child(second);
    first->view()->set_frame({10, 20, 100, 100});
    root->view()->add_subview(first->view());
    log->clear();
    bool done = false;
    // The incoming view takes the outgoing view's frame and begins almost transparent; after
    // settle, the outgoing view has left root's view and the incoming one is fully opaque.
    root->transition(first, second, 0.3, [&] { done = true; });
    EXPECT_EQ(second->view()->frame(), Rect(10, 20, 100, 100));
    EXPECT_LT(second->view()->presentation_alpha(), 0.1);
    settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(*log, (Log{"Two load", "One will-disappear animated", "Two will-appear animated",
                         "One did-disappear animated", "Two did-appear animated"}));
    EXPECT_FALSE(first->view()->superview());
    EXPECT_EQ(second->view()->superview(), root->view());
    EXPECT_EQ(second->view()->presentation_alpha(), 1);
}

TEST_F(ViewControllerTest, ReplacingTheWindowRootSwapsAppearance) {
    auto next = make("Next");
    auto banner = View::make<View>(Rect(0, 0, 375, 20));
    window().add_subview(banner);
    // Root's view is removed, and Next's view goes to the front of the window's subviews, below
    // the banner added earlier, with a frame equal to the window bounds.
    window().set_root_view_controller(next);
    EXPECT_EQ(*log, (Log{"Root will-disappear", "Root did-disappear", "Next load",
                         "Next will-appear", "Next did-appear"}));
    EXPECT_FALSE(root->view()->superview());
    EXPECT_EQ(window().subviews().front(), next->view());
    EXPECT_EQ(window().subviews().back(), banner);
    EXPECT_EQ(next->view()->frame(), window().bounds());
}

TEST_F(ViewControllerTest, AScreenThatGoesAwayTakesItsScaledIconsAlong) {
    ImageSurface picture({30, 30}, 2);
    picture.painter().fill_rect({0, 0, 30, 30}, Color::rgb255(204, 84, 40));
    auto& cache = ScaledImageCache::shared();
    // Scaling first puts at least one entry in the shared cache, so the drop to zero after the
    // root is replaced can be observed.
    ASSERT_TRUE(cache.scaled(*picture.image(), {0, 0, 77.5, 77.5}));
    EXPECT_GT(cache.count(), 0u);
    window().set_root_view_controller(make("Next"));
    EXPECT_EQ(cache.count(), 0u);
}

}  // namespace
}  // namespace lx::test

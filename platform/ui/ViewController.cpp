/*
 * Loads a controller's view lazily, keeps a tree of child controllers, passes appearance callbacks
 * down to the children whose views sit inside its own, and presents and dismisses modal
 * controllers. Appearance runs in pairs: begin_appearance_transition records in
 * forwarded_children_ which children got a begin, so end_appearance_transition reaches exactly
 * those. Modal work is queued on the outermost ancestor through run_when_modal_idle, and each
 * queued step ends by calling finish_modal_operation, which starts the next one. presented_ and
 * presenting_ link a presenter to what it presents. Once a presentation is up, the covered
 * window-level view leaves the window, and on dismissal it is put back below the presented view.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/ScaledImageCache.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControllerView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchHold.h"
#include "platform/ui/Window.h"

namespace lx {

namespace {

// The subview of the window that holds `view` (the root view, a presented view, a banner).
std::shared_ptr<View> window_level_view(const std::shared_ptr<View>& view) {
    // Walks up from `view` itself and returns the first view whose superview is a Window, which
    // may be `view`.
    auto current = view;
    while (current) {
        auto superview = current->superview();
        if (superview && std::dynamic_pointer_cast<Window>(superview))
            return current;
        current = superview;
    }
    // The chain ran out without meeting a Window, so the view is not in one.
    return nullptr;
}

constexpr unsigned kFlexibleSize = AutoresizingFlexibleWidth | AutoresizingFlexibleHeight;

}  // namespace

ViewController::ViewController() {
    // The item lives inside this controller, so the raw pointer never outlives it.
    navigation_item_.set_change_handler([this] { notify_navigation_item_changed(); });
}

ViewController::~ViewController() = default;

// loading_view_ blocks re-entry: a load_view override that calls view() gets null instead of
// recursing.
std::shared_ptr<View> ViewController::view() {
    if (!view_ && !loading_view_) {
        loading_view_ = true;
        load_view();
        // An override that sets no view falls back to the base ControllerView.
        if (!view_)
            ViewController::load_view();
        loading_view_ = false;
        // loading_view_ is already false here, so view() called from view_did_load returns the
        // loaded view.
        view_did_load();
    }
    return view_;
}

void ViewController::load_view() {
    // The ControllerView holds only a weak link back to this controller, with a frame the size of
    // the screen.
    set_view(View::make<ControllerView>(weak_from_this(), Screen::bounds()));
}

void ViewController::set_view(std::shared_ptr<View> view) {
    view_ = std::move(view);
}

void ViewController::set_title(std::string title) {
    title_ = std::move(title);
    navigation_item_.set_title(title_);
}

void ViewController::notify_navigation_item_changed() {
    // Only a controller with a NavigationController among its ancestors reports item changes; the
    // others drop them.
    if (auto navigation = navigation_controller())
        static_cast<ViewController&>(*navigation).navigation_item_did_change(*this);
}

// Containment

void ViewController::add_child(const std::shared_ptr<ViewController>& child) {
    // A null child, this controller itself, or a child it already holds is ignored, so children_
    // never gets duplicates.
    if (!child || child.get() == this || child->parent().get() == this)
        return;
    // A child of another parent is detached from it first.
    if (child->parent())
        child->remove_from_parent();
    child->will_move_to_parent(shared_from_this());
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::remove_from_parent() {
    auto parent = this->parent();
    if (!parent)
        return;
    // Keeps this controller alive while it is erased from the parent's children_.
    auto self = shared_from_this();  // the parent may hold the last reference
    std::erase(parent->children_, self);
    parent_.reset();
    did_move_to_parent(nullptr);
}

void ViewController::transition(const std::shared_ptr<ViewController>& from,
                                const std::shared_ptr<ViewController>& to,
                                double duration,
                                std::function<void()> completion) {
    // Both controllers must be distinct children of this one; otherwise nothing happens and
    // `completion` never runs.
    if (!from || !to || from == to || from->parent().get() != this || to->parent().get() != this)
        return;
    auto from_view = from->view();
    auto to_view = to->view();
    // to_view takes from_view's place: its superview if it has one, else this controller's own
    // view.
    auto host = from_view->superview();
    if (!host)
        host = view();
    to_view->set_frame(from_view->frame());

    // Appearance callbacks run only while this controller is on screen, and animation needs that
    // plus a positive duration.
    bool visible = is_on_screen();
    bool animated = visible && duration > 0;
    if (visible) {
        from->begin_appearance_transition(false, animated);
        to->begin_appearance_transition(true, animated);
    }
    // Stacked directly above from_view, so the fade shows it over the outgoing view.
    if (from_view->superview() == host)
        host->insert_subview_above(to_view, from_view);
    else
        host->add_subview(to_view);

    // finish removes the old view, restores full alpha after the fade, and closes both appearance
    // transitions before `completion`.
    auto finish = [from, to, from_view, to_view, visible, completion = std::move(completion)] {
        from_view->remove_from_superview();
        to_view->set_alpha(1);
        if (visible) {
            from->end_appearance_transition();
            to->end_appearance_transition();
        }
        if (completion)
            completion();
    };
    if (!animated) {
        finish();
        return;
    }
    // Starts transparent and fades to 1 over `duration`; `finish` runs whether or not the
    // animation was taken over.
    to_view->set_alpha(0);
    View::animate(
        duration, [to_view] { to_view->set_alpha(1); },
        [finish = std::move(finish)](bool) { finish(); });
}

std::shared_ptr<NavigationController> ViewController::navigation_controller() const {
    // Starts at the parent, so a NavigationController never finds itself.
    for (auto ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(ancestor))
            return navigation;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::outermost_ancestor() {
    auto current = shared_from_this();
    while (auto parent = current->parent())
        current = parent;
    return current;
}

// Appearance

void ViewController::begin_appearance_transition(bool appearing, bool animated) {
    // Holds a strong reference while callbacks run; it is null when nothing owns this controller
    // as a shared_ptr.
    auto self = weak_from_this().lock();  // a callback may drop the last outside reference
    // A request that matches is_on_screen() already is ignored, and nothing is forwarded.
    if (appearing == is_on_screen())
        return;
    appearance_state_ = appearing ? AppearanceState::Appearing : AppearanceState::Disappearing;
    appearance_animated_ = animated;
    // Makes sure the view is loaded before the will-appear or will-disappear callback.
    view();
    if (appearing)
        view_will_appear(animated);
    else
        view_will_disappear(animated);

    // Only children whose views are inside this view get the call; they are remembered for the
    // matching end.
    auto children = children_in_view();
    forwarded_children_.assign(children.begin(), children.end());
    for (auto& child : children)
        child->begin_appearance_transition(appearing, animated);
}

void ViewController::end_appearance_transition() {
    auto self = weak_from_this().lock();
    // Only an Appearing or Disappearing controller completes; a second end call, or one with no
    // begin, does nothing.
    if (appearance_state_ == AppearanceState::Appearing) {
        appearance_state_ = AppearanceState::Appeared;
        view_did_appear(appearance_animated_);
    } else if (appearance_state_ == AppearanceState::Disappearing) {
        appearance_state_ = AppearanceState::Disappeared;
        // The icons scaled for the screen that went away would sit in memory until the
        // screens after it pushed them out; the screen shown now scales its own once.
        ScaledImageCache::shared().clear();
        view_did_disappear(appearance_animated_);
    } else {
        return;
    }
    // The list is moved out before the loop, so a callback that begins a new transition on this
    // controller fills a fresh list.
    auto forwarded = std::move(forwarded_children_);
    forwarded_children_.clear();
    for (auto& weak_child : forwarded) {
        if (auto child = weak_child.lock())
            child->end_appearance_transition();
    }
}

// Skips children whose views are not loaded or are placed outside this controller's view.
std::vector<std::shared_ptr<ViewController>> ViewController::children_in_view() const {
    std::vector<std::shared_ptr<ViewController>> result;
    if (!view_)
        return result;
    for (const auto& child : children_) {
        if (child->view_ && child->view_->is_descendant_of(*view_))
            result.push_back(child);
    }
    return result;
}

void ViewController::view_did_move_to_window() {
    // A view placed by hand (a swapped-in tab, a child's view added to its container's) brings
    // its controller along. A child follows its container: it appears only into a container
    // that is on screen and not itself moving, whose own calls reach it otherwise.
    if (auto parent = this->parent();
        parent && parent->appearance_state_ != AppearanceState::Appeared)
        return;
    // Without a shared owner (during destruction) no callbacks are sent.
    auto self = weak_from_this().lock();
    if (!self)
        return;
    // Either direction runs a non-animated begin and end at once, and only when the state
    // disagrees with being in a window.
    bool in_window = view_ && view_->window();
    if (in_window && appearance_state_ == AppearanceState::Disappeared) {
        begin_appearance_transition(true, false);
        end_appearance_transition();
    } else if (!in_window && appearance_state_ == AppearanceState::Appeared) {
        begin_appearance_transition(false, false);
        end_appearance_transition();
    }
}

// Modal presentation

std::shared_ptr<ViewController> ViewController::presenting_view_controller() const {
    // Checks this controller, then its ancestors, so a child inside a presented container finds
    // the container's presenter.
    for (auto current = std::const_pointer_cast<ViewController>(shared_from_this()); current;
         current = current->parent()) {
        if (auto presenting = current->presenting_.lock())
            return presenting;
    }
    return nullptr;
}

// Serialises modal operations: one runs at a time, the rest wait in arrival order.
void ViewController::run_when_modal_idle(std::function<void()> operation) {
    if (modal_busy_) {
        modal_waiting_.push_back(std::move(operation));
        return;
    }
    // Busy is set before running, so an operation that starts another queues it instead of
    // nesting.
    modal_busy_ = true;
    operation();
}

// Called at the end of each operation; it pops the oldest waiting one and runs it as busy.
void ViewController::finish_modal_operation() {
    modal_busy_ = false;
    if (modal_waiting_.empty())
        return;
    auto next = std::move(modal_waiting_.front());
    modal_waiting_.erase(modal_waiting_.begin());
    modal_busy_ = true;
    next();
}

bool ViewController::present(const std::shared_ptr<ViewController>& controller,
                             bool animated,
                             std::function<void()> completion) {
    // Refuses a null controller, this controller, a second presentation from this one, a child
    // controller or one that is already presented.
    if (!controller || controller.get() == this || presented_ || controller->parent() ||
        controller->presenting_.lock())
        return false;
    auto self = shared_from_this();
    // The queue lives on the outermost ancestor, so modal work started anywhere in one controller
    // tree is serialised.
    auto covered = outermost_ancestor();
    covered->run_when_modal_idle(
        [self, controller, covered, animated, completion = std::move(completion)] {
            // Checked again when it runs, since a queued presentation may find the relation
            // already taken.
            if (self->presented_ || controller->presenting_.lock()) {
                covered->finish_modal_operation();
                return;
            }
            self->presented_ = controller;
            controller->presenting_ = self;

            // Prefers this controller's window and falls back to the key window.
            std::shared_ptr<Window> window = self->view_ ? self->view_->window() : nullptr;
            if (!window)
                window = Application::shared()->key_window();
            // The presented view is loaded even when there is no window to show it in.
            auto presented_view = controller->view();
            if (!window) {
                // Nowhere to show it: the relation stands, nothing appears.
                if (completion)
                    completion();
                covered->finish_modal_operation();
                return;
            }

            // Fills the window and stretches with it when the window's size changes.
            Rect bounds = window->bounds();
            presented_view->set_frame(bounds);
            presented_view->set_autoresizing_mask(kFlexibleSize);
            // The covered controller gets disappear calls only when it was on screen.
            bool covered_visible = covered->is_on_screen();
            if (covered_visible)
                covered->begin_appearance_transition(false, animated);
            controller->begin_appearance_transition(true, animated);
            // The presented view goes just above the covered window-level view, so any window
            // subviews above that stay above it.
            auto anchor = covered->view_ ? window_level_view(covered->view_) : nullptr;
            if (anchor && anchor->superview() == window)
                window->insert_subview_above(presented_view, anchor);
            else
                window->add_subview(presented_view);

            // Completes appearance, removes the covered view from the window, then runs
            // `completion`, and only then frees the queue.
            auto finish = [controller, covered, covered_visible, anchor, completion] {
                if (covered_visible)
                    covered->end_appearance_transition();
                controller->end_appearance_transition();
                covered->take_covered_view_off_window(anchor);
                if (completion)
                    completion();
                covered->finish_modal_operation();
            };
            if (!animated) {
                finish();
                return;
            }
            // Touches that begin while it comes reach nothing (TouchHold).
            auto done = [finish = std::move(finish),
                         hold = std::make_shared<TouchHold>()](bool) mutable {
                hold.reset();
                finish();
            };
            // CrossDissolve fades the presented view in from transparent over
            // kModalTransitionDuration.
            if (controller->modal_transition_style_ == ModalTransitionStyle::CrossDissolve) {
                presented_view->set_alpha(0);
                View::animate(
                    kModalTransitionDuration, [presented_view] { presented_view->set_alpha(1); },
                    std::move(done));
                return;
            }
            // Otherwise it starts one window height down and slides up: in a 320 by 480 window,
            // the origin goes from y 480 to 0.
            presented_view->set_frame(bounds.translated(0, bounds.height()));
            View::animate(
                kModalTransitionDuration,
                [presented_view, bounds] { presented_view->set_frame(bounds); }, std::move(done));
        });
    // True means accepted and queued; the queued step may still find nothing to do.
    return true;
}

// A presenter dismisses what it presents; otherwise the presenter of this controller or an
// ancestor dismisses it.
void ViewController::dismiss(bool animated, std::function<void()> completion) {
    if (presented_) {
        dismiss_presented(animated, std::move(completion));
        return;
    }
    if (auto presenting = presenting_view_controller())
        presenting->dismiss_presented(animated, std::move(completion));
}

void ViewController::dismiss_presented(bool animated, std::function<void()> completion) {
    auto self = shared_from_this();
    auto covered = outermost_ancestor();
    covered->run_when_modal_idle([self, covered, animated, completion = std::move(completion)] {
        std::vector<std::shared_ptr<ViewController>> chain;
        // Follows the presentation chain: if A presents B and B presents C, A's chain is [B, C],
        // and all of it goes.
        for (auto current = self->presented_; current; current = current->presented_)
            chain.push_back(current);
        if (chain.empty()) {
            covered->finish_modal_operation();
            return;
        }
        // Every link in the chain is cut at once, before any view moves.
        for (auto& presented : chain) {
            presented->presenting_.reset();
            presented->presented_.reset();
        }
        self->presented_.reset();

        // Only the topmost is on screen; the ones below it were covered and go at once.
        auto top = chain.back();
        // Views below the top are taken out without animation or appearance callbacks.
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            if (chain[i]->view_)
                chain[i]->view_->remove_from_superview();
        }
        auto top_view = top->view_;
        auto window = top_view ? top_view->window() : nullptr;
        // The covered controller comes back if its view is still in a window or it can take its
        // place back.
        bool covered_returns =
            covered->view_ && (covered->view_->window() || covered->covered_view_can_return());
        // The dismissal animates only when asked and the top view is in a window.
        bool moving = animated && window;

        top->begin_appearance_transition(false, moving);
        if (covered_returns) {
            // Appearing before it is back in the window, so its return is not taken for a
            // second appearance.
            covered->begin_appearance_transition(true, moving);
            covered->put_covered_view_back(top_view);
        }
        const bool fades =
            moving && top->modal_transition_style_ == ModalTransitionStyle::CrossDissolve;
        // Removes the top view and ends the transitions, then runs `completion` before freeing the
        // queue.
        auto finish = [top, top_view, covered, covered_returns, fades, completion] {
            if (top_view) {
                top_view->remove_from_superview();
                // The faded view is whole again for its next presentation.
                if (fades)
                    top_view->set_alpha(1);
            }
            top->end_appearance_transition();
            if (covered_returns)
                covered->end_appearance_transition();
            if (completion)
                completion();
            covered->finish_modal_operation();
        };
        if (!moving) {
            finish();
            return;
        }
        // The window bounds used as the slide's start and end.
        Rect bounds = window->bounds();
        // Touches that begin while it goes reach nothing: not the screen coming back below.
        auto done = [finish = std::move(finish),
                     hold = std::make_shared<TouchHold>()](bool) mutable {
            hold.reset();
            finish();
        };
        if (fades) {
            View::animate(
                kModalTransitionDuration, [top_view] { top_view->set_alpha(0); }, std::move(done));
            return;
        }
        // Slides the top view down by one window height, the reverse of the presentation slide.
        View::animate(
            kModalTransitionDuration,
            [top_view, bounds] { top_view->set_frame(bounds.translated(0, bounds.height())); },
            std::move(done));
    });
}

// A full-screen presentation hides what it covers: once it is up, the covered window-level
// view leaves the window, so nothing of it shows through a translucent presented view (a bar
// of 80 % white) and it is neither drawn nor hit. It comes back below the presented view when
// the presentation goes.
void ViewController::take_covered_view_off_window(const std::shared_ptr<View>& anchor) {
    // Acts only when the anchor is a direct subview of a Window.
    auto window = anchor ? std::dynamic_pointer_cast<Window>(anchor->superview()) : nullptr;
    if (!window)
        return;
    // Remembers the view and the window it left so put_covered_view_back can restore it.
    view_off_window_ = anchor;
    window_left_ = window;
    anchor->remove_from_superview();
}

bool ViewController::covered_view_can_return() const {
    auto window = window_left_.lock();
    if (!view_off_window_ || !window)
        return false;
    // A root replaced meanwhile has lost its place in the window and stays out.
    const bool lost_place = view_off_window_ == view_ &&
                            window->root_view_controller().get() != this && !presenting_.lock();
    return !lost_place;
}

void ViewController::put_covered_view_back(const std::shared_ptr<View>& presented_view) {
    // Decided before the state below is cleared, since that state feeds the check.
    const bool returns = covered_view_can_return();
    // The remembered view is cleared whether or not it returns, so it is put back at most once.
    auto view = std::exchange(view_off_window_, nullptr);
    auto window = window_left_.lock();
    window_left_.reset();
    if (!returns)
        return;
    // It goes under the presented view while that is still in the window, otherwise at the bottom
    // of the window.
    if (presented_view && presented_view->superview() == window)
        window->insert_subview_below(view, presented_view);
    else
        window->insert_subview_at(view, 0);
}

}  // namespace lx

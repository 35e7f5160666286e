/*
 * Keeps a stack of child controllers and shows the top one's view in a container below a
 * NavigationBar. push and the pop calls change stack_ at once, then call show_top, which moves the
 * shown view towards the top; displayed_ lags stack_ while a slide runs, and finish_transition
 * catches it up. settle_children sends the deferred did_move_to_parent calls and removes children
 * that have left the stack. update_bar feeds the bar displayed_'s item and the one below it. The
 * root is held back until first use and then adopted.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/ControllerView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace lx {

namespace {

// Content views follow the container's size both ways; the bar is given only the flexible width.
constexpr unsigned kFlexibleSize = AutoresizingFlexibleWidth | AutoresizingFlexibleHeight;

}  // namespace

// The root is only stored here; adopt_pending_root makes it a child later.
NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : pending_root_(std::move(root)) {}

NavigationController::~NavigationController() = default;

// The root is adopted on first use: a controller cannot name itself as a parent while it is
// being constructed.
void NavigationController::adopt_pending_root() {
    if (!pending_root_)
        return;
    auto root = std::move(pending_root_);
    pending_root_.reset();
    // A root that already has a parent, or is this controller, is dropped and the stack stays
    // empty; pending_root_ is already cleared, so it is not tried again.
    if (root->parent() || root.get() == this)
        return;
    add_child(root);
    stack_.push_back(root);
    // Recorded so it hears did_move_to_parent only after it has been shown.
    arriving_.push_back(root);
    show_top(false);
}

bool NavigationController::is_on_stack(const ViewController* controller) const {
    return std::any_of(stack_.begin(), stack_.end(),
                       [controller](const auto& entry) { return entry.get() == controller; });
}

std::vector<std::shared_ptr<ViewController>> NavigationController::view_controllers() {
    adopt_pending_root();
    return stack_;
}

std::shared_ptr<ViewController> NavigationController::top_view_controller() {
    adopt_pending_root();
    return stack_.empty() ? nullptr : stack_.back();
}

// A controller presented over the navigation controller itself wins over one presented over the
// top controller. Either way the chain of presentations is followed to its last link, so for A
// presenting B presenting C, C is returned.
std::shared_ptr<ViewController> NavigationController::visible_view_controller() {
    auto shown = presented_view_controller();
    if (!shown) {
        auto top = top_view_controller();
        shown = top ? top->presented_view_controller() : nullptr;
        if (!shown)
            return top;
    }
    while (auto next = shown->presented_view_controller())
        shown = next;
    return shown;
}

void NavigationController::push(std::shared_ptr<ViewController> controller, bool animated) {
    adopt_pending_root();
    // Null, self, a controller with any parent (including one already on this stack) or one being
    // presented is ignored.
    if (!controller || controller.get() == this || controller->parent() ||
        controller->presenting_view_controller())
        return;
    add_child(controller);
    stack_.push_back(controller);
    arriving_.push_back(controller);
    show_top(animated);
}

std::shared_ptr<ViewController> NavigationController::pop(bool animated) {
    adopt_pending_root();
    // The root cannot be popped, so a one-entry stack gives nothing.
    if (stack_.size() < 2)
        return nullptr;
    // Pops down to the entry below the top; the last popped one is the old top.
    auto popped = pop_to(stack_[stack_.size() - 2], animated);
    return popped.empty() ? nullptr : popped.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::pop_to_root(bool animated) {
    adopt_pending_root();
    if (stack_.empty())
        return {};
    return pop_to(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::pop_to(
    const std::shared_ptr<ViewController>& target,
    bool animated) {
    adopt_pending_root();
    // Matched by pointer; a target not on the stack, or one already on top, changes nothing and
    // gives an empty list.
    auto it = std::find(stack_.begin(), stack_.end(), target);
    if (it == stack_.end())
        return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    if (popped.empty())
        return {};
    // The stack shrinks at once, but the popped controllers stay children until settle_children,
    // so they still find this controller while they disappear.
    stack_.erase(it + 1, stack_.end());
    for (auto& controller : popped)
        controller->will_move_to_parent(nullptr);
    show_top(animated);
    return popped;
}

// Transitions

Rect NavigationController::content_frame() {
    // For bounds 320×480 with the bar shown, this gives (0, 44, 320, 436); a container shorter
    // than the bar gets height 0.
    Rect bounds = view()->bounds();
    Rect frame(0, 0, bounds.width(), bounds.height());
    if (!bar_hidden_)
        frame = Rect(0, kBarHeight, bounds.width(), std::max(0.0, bounds.height() - kBarHeight));
    return frame;
}

void NavigationController::show_top(bool animated) {
    // The flag accumulates, so an animated request made during a slide still animates when the
    // catch-up runs.
    animate_next_ = animate_next_ || animated;
    if (transitioning_)
        return;  // the running transition shows the new top when it ends
    auto to = stack_.empty() ? nullptr : stack_.back();
    auto from = displayed_;
    // Equal ends happen, for example, when a push and a pop cancel out during a slide.
    if (to == from || !is_view_loaded()) {
        // Before the view loads there is nothing to move: load_view shows the top.
        displayed_ = to;
        animate_next_ = false;
        settle_children();
        update_bar();
        return;
    }

    bool visible = is_on_screen();
    // Showing the first controller, or emptying the stack, never animates, nor does anything off
    // screen.
    bool animated_now = animate_next_ && visible && from && to;
    animate_next_ = false;
    // When the old controller is still on the stack, the new one sits above it. With stack [A, B]
    // showing B, a pop leaves B off the stack, so this is a pop.
    bool pushing = !from || is_on_stack(from.get());
    auto container = view();
    auto from_view = from ? from->view() : nullptr;
    auto to_view = to ? to->view() : nullptr;

    displayed_ = to;
    transitioning_ = true;
    update_bar();
    // Will-appear comes before the view enters the window, which then has nothing to add.
    if (visible) {
        if (from)
            from->begin_appearance_transition(false, animated_now);
        if (to)
            to->begin_appearance_transition(true, animated_now);
    }
    if (to_view) {
        to_view->set_frame(content_frame());
        to_view->set_autoresizing_mask(kFlexibleSize);
        // On a pop, the arriving view goes under the leaving one, which slides off on top; on a
        // push, it goes directly under the bar, above the old view.
        if (!pushing && from_view && from_view->superview() == container)
            container->insert_subview_below(to_view, from_view);
        else
            container->insert_subview_below(to_view, bar_);
    }

    if (!animated_now) {
        finish_transition(from, from_view, visible);
        return;
    }
    // The appearance calls may have shown or hidden the bar: slide within the final frame.
    Rect frame = content_frame();
    double width = frame.width();
    // With width 320, a push starts the new view at x+320 and ends the old one at x−106.7; a pop
    // starts the new one at x−106.7 and ends the old one at x+320.
    Rect to_start = frame.translated(pushing ? width : -width / 3, 0);
    Rect from_end = frame.translated(pushing ? -width / 3 : width, 0);
    to_view->set_frame(to_start);
    // The completion holds this controller alive until the slide ends.
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    View::animate(
        kPushDuration,
        [to_view, from_view, frame, from_end] {
            to_view->set_frame(frame);
            from_view->set_frame(from_end);
        },
        [self, from, from_view, visible](bool) {
            self->finish_transition(from, from_view, visible);
        });
}

void NavigationController::finish_transition(const std::shared_ptr<ViewController>& from,
                                             const std::shared_ptr<View>& from_view,
                                             bool visible) {
    // Keeps this controller alive through the removals and callbacks below.
    auto self = shared_from_this();
    // The leaving view gets the plain content frame back, so a later showing does not start from
    // its slid-off position.
    if (from_view && from != displayed_) {
        from_view->remove_from_superview();
        from_view->set_frame(content_frame());
    }
    // End calls are paired with begin calls, which were only sent when on screen.
    if (visible) {
        if (from)
            from->end_appearance_transition();
        if (displayed_)
            displayed_->end_appearance_transition();
    }
    transitioning_ = false;
    settle_children();
    // Pushes and pops made while this transition ran.
    auto top = stack_.empty() ? nullptr : stack_.back();
    if (top != displayed_)
        show_top(false);
}

// Tells controllers that finished arriving or leaving, once their transition is over.
void NavigationController::settle_children() {
    // Deferred while a slide runs, so arrivals hear did_move_to_parent only once they are shown.
    if (transitioning_)
        return;
    auto self = shared_from_this();
    // Taken out first, so pushes made from the callbacks land in a fresh list.
    auto arriving = std::move(arriving_);
    arriving_.clear();
    for (auto& weak : arriving) {
        auto controller = weak.lock();
        // Weak entries do not keep controllers alive; ones already popped before they settled are
        // skipped.
        if (controller && is_on_stack(controller.get()))
            controller->did_move_to_parent(self);
    }
    // Copied, because remove_from_parent changes the list being walked.
    auto children = this->children();
    for (auto& child : children) {
        if (!is_on_stack(child.get()))
            child->remove_from_parent();
    }
}

// The bar

void NavigationController::load_view() {
    adopt_pending_root();
    auto container = View::make<ControllerView>(weak_from_this(), Screen::bounds());
    set_view(container);
    Rect bounds = container->bounds();
    bar_ = View::make<NavigationBar>(Rect(0, 0, bounds.width(), kBarHeight));
    bar_->set_autoresizing_mask(AutoresizingFlexibleWidth);
    // bar_hidden_ may have been set before the view existed.
    bar_->set_hidden(bar_hidden_);
    std::weak_ptr<NavigationController> weak_self =
        std::static_pointer_cast<NavigationController>(shared_from_this());
    // A weak capture, so the bar's action does not keep its own controller alive.
    bar_->set_back_action([weak_self] {
        if (auto self = weak_self.lock())
            self->pop(true);
    });
    container->add_subview(bar_);
    // show_top may have chosen displayed_ before the view loaded; its view is placed here instead.
    if (displayed_) {
        auto top_view = displayed_->view();
        top_view->set_frame(content_frame());
        top_view->set_autoresizing_mask(kFlexibleSize);
        container->insert_subview_below(top_view, bar_);
    }
    update_bar();
}

std::shared_ptr<NavigationBar> NavigationController::navigation_bar() {
    // view() is called so that load_view has run and bar_ is set.
    view();
    return bar_;
}

void NavigationController::set_navigation_bar_hidden(bool hidden, bool /*animated*/) {
    if (bar_hidden_ == hidden)
        return;
    bar_hidden_ = hidden;
    // Before loading, only the flag is kept; load_view applies it.
    if (!bar_)
        return;
    bar_->set_hidden(hidden);
    // Only the shown view is resized; others get content_frame when they are next shown.
    if (displayed_ && displayed_->is_view_loaded())
        displayed_->view()->set_frame(content_frame());
}

void NavigationController::navigation_item_did_change(ViewController& /*owner*/) {
    update_bar();
}

void NavigationController::update_bar() {
    if (!bar_)
        return;
    // The back item is the one below displayed_, which during a slide need not be the stack's top.
    const NavigationItem* top = displayed_ ? &displayed_->navigation_item() : nullptr;
    const NavigationItem* previous = nullptr;
    auto it = std::find(stack_.begin(), stack_.end(), displayed_);
    if (it != stack_.end() && it != stack_.begin())
        previous = &(*(it - 1))->navigation_item();
    bar_->set_items(top, previous);
}

}  // namespace lx

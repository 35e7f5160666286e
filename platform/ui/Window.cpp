#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/TouchHold.h"
#include "platform/ui/ViewController.h"

namespace lx {

Window::Window(Rect frame) : View(frame) {}

Window::~Window() = default;

void Window::set_needs_redraw(const Rect& rect) {
    // Antialiased edges and glyph ink reach a little past the rects views report.
    constexpr double kBleed = 2;
    if (rect.is_empty())
        return;
    dirty_rect_ = dirty_rect_.united(Rect(rect.x() - kBleed, rect.y() - kBleed,
                                          rect.width() + 2 * kBleed, rect.height() + 2 * kBleed));
}

void Window::set_root_view_controller(std::shared_ptr<ViewController> controller) {
    if (controller == root_view_controller_)
        return;
    if (auto old = std::move(root_view_controller_)) {
        root_view_controller_.reset();
        bool shown = old->is_on_screen();
        if (shown)
            old->begin_appearance_transition(false, false);
        if (old->is_view_loaded())
            old->view()->remove_from_superview();
        if (shown)
            old->end_appearance_transition();
    }
    root_view_controller_ = std::move(controller);
    if (!root_view_controller_)
        return;
    // The root view fills the window, below whatever was added on top of it.
    auto root = root_view_controller_;
    auto view = root->view();
    view->set_frame(bounds());
    view->set_autoresizing_mask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->begin_appearance_transition(true, false);
    insert_subview_at(view, 0);
    root->end_appearance_transition();
    set_needs_redraw();
}

void Window::make_key_and_visible() {
    set_hidden(false);
    auto application = Application::shared();
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    if (auto previous = application->key_window(); previous && previous != self)
        previous->key_ = false;
    key_ = true;
    application->set_key_window(self);
    set_needs_redraw();
}

void Window::send_touch(const Touch& touch) {
    if (!TouchHold::admits(touch))
        return;
    // Hold the window: a touch may close the screen that owns the last reference.
    auto self = shared_from_this();
    touch_dispatcher_.dispatch(*this, touch);
}

}  // namespace lx

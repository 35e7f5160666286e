/*
 * setupView_frame enables touches, stores the owning screen weakly and applies the frame;
 * redraw_view clears need_redraw only for a visible, marked page.
 */
#include "toolkit/WBaseTabView.h"

#include "platform/ui/ViewController.h"

WBaseTabView::WBaseTabView(lx::Rect frame) : lx::View(frame) {}

void WBaseTabView::setupView_frame(const std::shared_ptr<lx::ViewController>& parent,
                                   lx::Rect frame) {
    set_user_interaction_enabled(true);
    parent_vc = parent;
    set_frame(frame);
}

void WBaseTabView::redraw_view() {
    if (is_hidden() || !need_redraw)
        return;
    // Subclasses refresh before calling this, so clearing here marks that refresh done.
    need_redraw = false;
}

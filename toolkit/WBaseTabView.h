#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace lx {
class ViewController;
}

// The base of the pages a screen shows under its own page tabs. The screen makes a page, calls
// setupView_frame once, and redraw_view whenever the page comes to show; a page whose data
// changed while it was away marks need_redraw and refreshes on its next redraw.
class WBaseTabView : public lx::View {
public:
    explicit WBaseTabView(lx::Rect frame = {});

    const char* class_name() const override { return "WBaseTabView"; }

    // Takes touches, keeps the owning screen and takes the frame. Subclasses call this first,
    // then build their content.
    virtual void setupView_frame(const std::shared_ptr<lx::ViewController>& parent, lx::Rect frame);
    // Clears need_redraw when the page shows and was marked; a hidden page keeps its mark.
    // Subclasses refresh their content and call this.
    virtual void redraw_view();

    // The page's data changed while it was not shown.
    bool need_redraw = false;
    // The screen that owns the page.
    std::weak_ptr<lx::ViewController> parent_vc;
};

#pragma once

#include <memory>

#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

namespace lx {

class ViewController;

// The one window: the root of the view tree. It shows its root view controller's view, keeps
// views added on top (banners, alerts, HUDs) above it, routes touches and tracks which part of
// it needs to be drawn again (one rect holding every part views marked).
class Window : public View {
public:
    explicit Window(Rect frame);
    ~Window() override;

    const char* class_name() const override { return "Window"; }

    std::shared_ptr<ViewController> root_view_controller() const { return root_view_controller_; }
    void set_root_view_controller(std::shared_ptr<ViewController> controller);
    void make_key_and_visible();
    bool is_key() const { return key_; }

    void send_touch(const Touch& touch);

    bool needs_redraw() const { return !dirty_rect_.is_empty(); }
    // Marks the whole window.
    void set_needs_redraw() { dirty_rect_ = bounds(); }
    // Marks a part of the window, in window coordinates.
    void set_needs_redraw(const Rect& rect);
    // The marked part within the window; empty when nothing is marked.
    Rect dirty_rect() const { return dirty_rect_.intersection(bounds()); }
    void clear_needs_redraw() { dirty_rect_ = {}; }

private:
    std::shared_ptr<ViewController> root_view_controller_;
    TouchDispatcher touch_dispatcher_;
    bool key_ = false;
    Rect dirty_rect_ = bounds();
};

}  // namespace lx

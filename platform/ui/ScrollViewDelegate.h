#pragma once

namespace lx {

class ScrollView;

// What a scroll view tells its delegate. Every operation is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    // The content offset changed (a drag, a deceleration step, an animation step or a set).
    virtual void scroll_view_did_scroll(ScrollView&) {}
    virtual void scroll_view_will_begin_dragging(ScrollView&) {}
    // The finger lifted; will_decelerate says whether the content goes on moving (a fling, a
    // bounce back from past an edge, or settling on a page).
    virtual void scroll_view_did_end_dragging(ScrollView&, bool /*will_decelerate*/) {}
    virtual void scroll_view_will_begin_decelerating(ScrollView&) {}
    virtual void scroll_view_did_end_decelerating(ScrollView&) {}
    // An animated set_content_offset or scroll_rect_to_visible arrived.
    virtual void scroll_view_did_end_scrolling_animation(ScrollView&) {}
};

}  // namespace lx

#pragma once

#include <memory>

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/Ticker.h"
#include "platform/ui/View.h"

namespace lx {

// A view whose bounds origin (the content offset) moves over a larger content. It scrolls by
// its own pan recogniser: once the finger has moved 10 points along an axis the view can scroll
// (content larger than the bounds, or always-bounce), the drag takes the touch sequence and
// cancels the touches of what lies under the finger (a button in a cell does not fire).
// Past an edge the content follows the finger with growing resistance (bounces); on release it
// springs back, decelerates after a fling (at most kMaxFlingSpeed), or settles on a page when
// paging. All motion runs on the current Clock. Scroll indicators are not drawn; their flags are
// kept.
class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    const char* class_name() const override { return "ScrollView"; }

    Size content_size() const { return content_size_; }
    // Content that shrinks under the offset pulls it back to the new end, except while a
    // finger drags or the content moves.
    void set_content_size(Size size);
    Point content_offset() const { return bounds().origin; }
    // Stops any motion; an animated change eases over 0.3 seconds.
    void set_content_offset(Point offset, bool animated = false);
    EdgeInsets content_inset() const { return content_inset_; }
    void set_content_inset(EdgeInsets inset);

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    bool is_scroll_enabled() const { return scroll_enabled_; }
    void set_scroll_enabled(bool enabled);
    bool bounces() const { return bounces_; }
    void set_bounces(bool bounces) { bounces_ = bounces; }
    bool always_bounce_vertical() const { return always_bounce_vertical_; }
    void set_always_bounce_vertical(bool bounce) { always_bounce_vertical_ = bounce; }
    bool always_bounce_horizontal() const { return always_bounce_horizontal_; }
    void set_always_bounce_horizontal(bool bounce) { always_bounce_horizontal_ = bounce; }
    bool is_paging_enabled() const { return paging_enabled_; }
    void set_paging_enabled(bool paging) { paging_enabled_ = paging; }
    bool shows_vertical_scroll_indicator() const { return shows_vertical_indicator_; }
    void set_shows_vertical_scroll_indicator(bool shows) { shows_vertical_indicator_ = shows; }
    bool shows_horizontal_scroll_indicator() const { return shows_horizontal_indicator_; }
    void set_shows_horizontal_scroll_indicator(bool shows) { shows_horizontal_indicator_ = shows; }
    bool scrolls_to_top() const { return scrolls_to_top_; }
    void set_scrolls_to_top(bool scrolls) { scrolls_to_top_ = scrolls; }

    bool is_dragging() const { return dragging_; }
    bool is_decelerating() const { return motion_ == Motion::Decelerating; }

    // The offsets the content rests between (insets included).
    Point minimum_content_offset() const;
    Point maximum_content_offset() const;

    // Scrolls the least distance that shows the rect (content coordinates).
    void scroll_rect_to_visible(const Rect& rect, bool animated);

    // Mouse wheel: moves the offset by (dx, dy) within the limits, without bouncing.
    void scroll_by(double dx, double dy);
    // Hands a wheel movement at a window point to the innermost scroll view under it that can
    // still move that way. Answers whether one moved.
    static bool scroll_wheel(View& root, Point window_location, double dx, double dy);

    const std::shared_ptr<PanGestureRecognizer>& pan_gesture_recognizer() const { return pan_; }

    std::shared_ptr<View> hit_test(Point point) override;
    void touches_began(const Touch& touch) override;

    static constexpr double kDecelerationRate = 0.998;  // velocity kept per millisecond
    static constexpr double kMinFlingSpeed = 50;        // points per second
    static constexpr double kMaxFlingSpeed = 8000;      // points per second
    static constexpr double kMostBounce = 80;           // points a coast carries past an edge
    static constexpr double kAnimationDuration = 0.3;

protected:
    void bounds_origin_did_change() override;

private:
    enum class Motion { None, Decelerating, Animating };

    bool can_scroll(int axis) const;
    double min_offset(int axis) const;
    double max_offset(int axis) const;
    double rubber_band(double raw, int axis) const;
    double unband(double shown, int axis) const;
    void set_offset(Point offset);
    void pull_offset_inside_content();
    void stop_motion();

    void handle_pan(PanGestureRecognizer& pan);
    bool pan_should_begin(PanGestureRecognizer& pan) const;
    void begin_drag(PanGestureRecognizer& pan);
    void end_drag(Point velocity);
    bool step(double now);
    bool step_deceleration(double dt);

    Size content_size_;
    EdgeInsets content_inset_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    Ticker ticker_;

    bool scroll_enabled_ = true;
    bool bounces_ = true;
    bool always_bounce_vertical_ = false;
    bool always_bounce_horizontal_ = false;
    bool paging_enabled_ = false;
    bool shows_vertical_indicator_ = true;
    bool shows_horizontal_indicator_ = true;
    bool scrolls_to_top_ = true;

    bool dragging_ = false;
    double drag_origin_[2] = {0, 0};  // unbanded offset when the drag began
    Point drag_translation_;          // pan translation when the drag began

    Motion motion_ = Motion::None;
    double last_step_ = 0;
    double velocity_[2] = {0, 0};
    bool has_page_target_ = false;
    double page_target_[2] = {0, 0};
    Point animation_from_;
    Point animation_to_;
    double animation_start_ = 0;
};

}  // namespace lx

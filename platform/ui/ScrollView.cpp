#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/ui/Touch.h"

namespace lx {

namespace {

constexpr double kRubberBand = 0.55;    // how stiff the content is past an edge
constexpr double kSpring = 12;          // angular frequency of the bounce-back spring (1/s)
constexpr double kRestSpeed = 10;       // points per second below which motion stops
constexpr double kRestDistance = 0.5;   // points from the rest offset that count as there
constexpr double kSubstep = 1.0 / 120;  // integration step of the motion
constexpr double kMaxStepTime = 10;     // at most this much clock time is simulated per tick
constexpr double kPagingSpeed = 300;    // a release faster than this turns the page

double get(Point p, int axis) {
    return axis == 0 ? p.x : p.y;
}

void put(Point& p, int axis, double value) {
    (axis == 0 ? p.x : p.y) = value;
}

// The speed at which content may run past an edge: a critically damped spring met at speed v
// carries it v / (kSpring x e) further before it turns, so a coast at a fling's speed would show
// a third of a screen of nothing past the last row.
constexpr double kBounceSpeed = ScrollView::kMostBounce * kSpring * 2.718281828459045;

// The release speed a page turn keeps: towards the page only, and no more than the spring can
// bring to rest there without passing it (a critically damped spring started `distance` away
// at kSpring x distance reaches its rest without overshooting). A quick flick is faster than
// that, a page in one pointer event at a fling's full speed, and would otherwise carry the
// content past its page, or past its end, before the spring brought it back.
double towards_page(double velocity, double distance) {
    const double most = kSpring * distance;
    return std::clamp(velocity, std::min(0.0, most), std::max(0.0, most));
}

}  // namespace

ScrollView::ScrollView(Rect frame)
    : View(frame), ticker_([this](double now) { return step(now); }) {
    set_clips_to_bounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>([](GestureRecognizer& g) {
        // The recogniser may outlive this view inside a running touch sequence.
        if (auto view = std::dynamic_pointer_cast<ScrollView>(g.view()))
            view->handle_pan(static_cast<PanGestureRecognizer&>(g));
    });
    pan_->set_should_begin([](GestureRecognizer& g) {
        auto view = std::dynamic_pointer_cast<ScrollView>(g.view());
        return view && view->pan_should_begin(static_cast<PanGestureRecognizer&>(g));
    });
    add_gesture_recognizer(pan_);
}

ScrollView::~ScrollView() = default;

void ScrollView::set_content_size(Size size) {
    if (size == content_size_)
        return;
    content_size_ = size;
    set_needs_layout();
    pull_offset_inside_content();
}

// Content that shrank under the offset (a shorter list) would leave the view blank, or past
// its end until the next drag. A finger that drags keeps the offset it has, and motion under
// way pulls back on its own: a deceleration reads the limits at every step.
void ScrollView::pull_offset_inside_content() {
    if (dragging_ || motion_ != Motion::None)
        return;
    const Point offset = content_offset();
    const Point limit = maximum_content_offset();
    if (offset.x > limit.x || offset.y > limit.y)
        set_offset({std::min(offset.x, limit.x), std::min(offset.y, limit.y)});
}

void ScrollView::set_content_inset(EdgeInsets inset) {
    content_inset_ = inset;
    set_needs_layout();
}

void ScrollView::set_scroll_enabled(bool enabled) {
    scroll_enabled_ = enabled;
    pan_->set_enabled(enabled);
}

bool ScrollView::can_scroll(int axis) const {
    if (!scroll_enabled_)
        return false;
    const Rect b = bounds();
    if (axis == 0) {
        return always_bounce_horizontal_ ||
               content_size_.width + content_inset_.left + content_inset_.right > b.width();
    }
    return always_bounce_vertical_ ||
           content_size_.height + content_inset_.top + content_inset_.bottom > b.height();
}

double ScrollView::min_offset(int axis) const {
    return axis == 0 ? -content_inset_.left : -content_inset_.top;
}

double ScrollView::max_offset(int axis) const {
    const Rect b = bounds();
    const double end = axis == 0 ? content_size_.width + content_inset_.right - b.width()
                                 : content_size_.height + content_inset_.bottom - b.height();
    return std::max(end, min_offset(axis));
}

Point ScrollView::minimum_content_offset() const {
    return {min_offset(0), min_offset(1)};
}

Point ScrollView::maximum_content_offset() const {
    return {max_offset(0), max_offset(1)};
}

// Past an edge the content moves less and less for each point the finger moves:
// shown = (1 - 1 / (over * c / d + 1)) * d, with d the viewport's length along the axis.
double ScrollView::rubber_band(double raw, int axis) const {
    const double lo = min_offset(axis);
    const double hi = max_offset(axis);
    if (raw >= lo && raw <= hi)
        return raw;
    if (!bounces_)
        return std::clamp(raw, lo, hi);
    const double d = std::max(1.0, axis == 0 ? bounds().width() : bounds().height());
    auto band = [&](double over) { return (1 - 1 / (over * kRubberBand / d + 1)) * d; };
    return raw < lo ? lo - band(lo - raw) : hi + band(raw - hi);
}

double ScrollView::unband(double shown, int axis) const {
    const double lo = min_offset(axis);
    const double hi = max_offset(axis);
    if (shown >= lo && shown <= hi)
        return shown;
    const double d = std::max(1.0, axis == 0 ? bounds().width() : bounds().height());
    auto unband_over = [&](double over) {
        over = std::min(over, d * 0.999);
        return d / kRubberBand * (1 / (1 - over / d) - 1);
    };
    return shown < lo ? lo - unband_over(lo - shown) : hi + unband_over(shown - hi);
}

void ScrollView::set_offset(Point offset) {
    Rect b = bounds();
    b.origin = offset;
    set_bounds(b);
}

void ScrollView::bounds_origin_did_change() {
    set_needs_layout();
    if (auto d = delegate())
        d->scroll_view_did_scroll(*this);
}

void ScrollView::set_content_offset(Point offset, bool animated) {
    stop_motion();
    if (!animated || offset == content_offset()) {
        set_offset(offset);
        return;
    }
    animation_from_ = content_offset();
    animation_to_ = offset;
    animation_start_ = Clock::now_seconds();
    motion_ = Motion::Animating;
    ticker_.start();
}

void ScrollView::stop_motion() {
    motion_ = Motion::None;
    ticker_.stop();
    velocity_[0] = velocity_[1] = 0;
    has_page_target_ = false;
}

void ScrollView::scroll_rect_to_visible(const Rect& rect, bool animated) {
    const Rect b = bounds();
    Point offset = content_offset();
    for (int axis = 0; axis < 2; ++axis) {
        const double start = axis == 0 ? rect.min_x() : rect.min_y();
        const double end = axis == 0 ? rect.max_x() : rect.max_y();
        const double lead = axis == 0 ? content_inset_.left : content_inset_.top;
        const double trail = axis == 0 ? content_inset_.right : content_inset_.bottom;
        const double length = (axis == 0 ? b.width() : b.height()) - lead - trail;
        double value = get(offset, axis);
        if (start < value + lead)
            value = start - lead;
        else if (end > value + lead + length)
            value = std::min(start, end - length) - lead;
        put(offset, axis, std::clamp(value, min_offset(axis), max_offset(axis)));
    }
    set_content_offset(offset, animated);
}

void ScrollView::scroll_by(double dx, double dy) {
    stop_motion();
    Point offset = content_offset();
    const double delta[2] = {dx, dy};
    for (int axis = 0; axis < 2; ++axis) {
        if (!can_scroll(axis) || delta[axis] == 0)
            continue;
        put(offset, axis,
            std::clamp(get(offset, axis) + delta[axis], min_offset(axis), max_offset(axis)));
    }
    set_offset(offset);
}

bool ScrollView::scroll_wheel(View& root, Point window_location, double dx, double dy) {
    root.layout_if_needed();
    for (auto view = root.hit_test(root.convert_from(window_location, nullptr)); view;
         view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scroll || !scroll->scroll_enabled_)
            continue;
        const Point before = scroll->content_offset();
        scroll->scroll_by(dx, dy);
        if (scroll->content_offset() != before)
            return true;
    }
    return false;
}

std::shared_ptr<View> ScrollView::hit_test(Point point) {
    auto hit = View::hit_test(point);
    // A touch on moving content stops it and goes no further.
    if (hit && motion_ == Motion::Decelerating)
        return shared_from_this();
    return hit;
}

void ScrollView::touches_began(const Touch& touch) {
    if (motion_ == Motion::Decelerating) {
        stop_motion();
        Point offset = content_offset();
        for (int axis = 0; axis < 2; ++axis)
            put(offset, axis, std::clamp(get(offset, axis), min_offset(axis), max_offset(axis)));
        set_offset(offset);
        if (auto d = delegate())
            d->scroll_view_did_end_decelerating(*this);
        return;
    }
    View::touches_began(touch);
}

// Dragging ----------------------------------------------------------------------------------

bool ScrollView::pan_should_begin(PanGestureRecognizer& pan) const {
    const Point t = pan.translation_in(this);
    const int axis = std::abs(t.x) > std::abs(t.y) ? 0 : 1;
    return can_scroll(axis);
}

void ScrollView::handle_pan(PanGestureRecognizer& pan) {
    switch (pan.state()) {
        case GestureState::Began:
            begin_drag(pan);
            break;
        case GestureState::Changed: {
            const Point t = pan.translation_in(this) - drag_translation_;
            Point offset = content_offset();
            for (int axis = 0; axis < 2; ++axis)
                if (can_scroll(axis))
                    put(offset, axis, rubber_band(drag_origin_[axis] - get(t, axis), axis));
            set_offset(offset);
            break;
        }
        case GestureState::Ended:
            end_drag(pan.velocity_in(this));
            break;
        case GestureState::Cancelled:
            end_drag({});
            break;
        case GestureState::Possible:
        case GestureState::Failed:
            break;
    }
}

void ScrollView::begin_drag(PanGestureRecognizer& pan) {
    stop_motion();
    dragging_ = true;
    drag_translation_ = pan.translation_in(this);
    const Point offset = content_offset();
    for (int axis = 0; axis < 2; ++axis)
        drag_origin_[axis] = unband(get(offset, axis), axis);
    if (auto d = delegate())
        d->scroll_view_will_begin_dragging(*this);
}

void ScrollView::end_drag(Point finger_velocity) {
    dragging_ = false;
    const Point offset = content_offset();
    bool will_decelerate = false;
    has_page_target_ = paging_enabled_;
    for (int axis = 0; axis < 2; ++axis) {
        // The content moves against the finger, and no faster than a fling: a long move read
        // in one pointer event measures faster than any list should coast.
        const double finger = can_scroll(axis) ? get(finger_velocity, axis) : 0;
        const double v = std::clamp(-finger, -kMaxFlingSpeed, kMaxFlingSpeed);
        velocity_[axis] = v;
        const double x = get(offset, axis);
        const double lo = min_offset(axis);
        const double hi = max_offset(axis);
        if (paging_enabled_) {
            const double page = std::max(1.0, axis == 0 ? bounds().width() : bounds().height());
            double index = std::round(x / page);
            if (v > kPagingSpeed)
                index = std::floor(x / page) + 1;
            else if (v < -kPagingSpeed)
                index = std::ceil(x / page) - 1;
            page_target_[axis] = std::clamp(index * page, lo, hi);
            velocity_[axis] = towards_page(v, page_target_[axis] - x);
            if (can_scroll(axis) && std::abs(page_target_[axis] - x) > kRestDistance)
                will_decelerate = true;
        } else if (x < lo || x > hi || std::abs(v) > kMinFlingSpeed) {
            will_decelerate = true;
        }
    }
    if (auto d = delegate())
        d->scroll_view_did_end_dragging(*this, will_decelerate);
    if (!will_decelerate) {
        stop_motion();
        return;
    }
    motion_ = Motion::Decelerating;
    last_step_ = Clock::now_seconds();
    if (auto d = delegate())
        d->scroll_view_will_begin_decelerating(*this);
    ticker_.start();
}

// Motion ------------------------------------------------------------------------------------

bool ScrollView::step(double now) {
    if (motion_ == Motion::Animating) {
        const double t = std::clamp((now - animation_start_) / kAnimationDuration, 0.0, 1.0);
        const double eased = 1 - std::pow(1 - t, 3);
        const Point from = animation_from_;
        const Point to = animation_to_;
        if (t >= 1) {
            motion_ = Motion::None;
            set_offset(to);
            if (auto d = delegate())
                d->scroll_view_did_end_scrolling_animation(*this);
            return false;
        }
        set_offset({from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased});
        return true;
    }
    if (motion_ != Motion::Decelerating)
        return false;
    const double dt = std::clamp(now - last_step_, 0.0, kMaxStepTime);
    last_step_ = now;
    if (step_deceleration(dt))
        return true;
    motion_ = Motion::None;
    has_page_target_ = false;
    if (auto d = delegate())
        d->scroll_view_did_end_decelerating(*this);
    return false;
}

// Moves the offset through `dt` seconds of deceleration: free motion slows by the deceleration
// rate; past an edge (or towards a page) a critically damped spring pulls the offset to its
// rest. The limits are read at every step, so insets changed meanwhile (a pull-to-refresh
// header that stays open) move the rest offset. Answers whether anything still moves.
bool ScrollView::step_deceleration(double dt) {
    Point offset = content_offset();
    double x[2] = {offset.x, offset.y};
    bool moving[2] = {false, false};
    double remaining = dt;
    do {
        const double h = std::min(kSubstep, remaining);
        remaining -= h;
        for (int axis = 0; axis < 2; ++axis) {
            const double lo = min_offset(axis);
            const double hi = max_offset(axis);
            double& v = velocity_[axis];
            std::optional<double> rest;
            if (has_page_target_)
                rest = std::clamp(page_target_[axis], lo, hi);
            else if (x[axis] < lo)
                rest = lo;
            else if (x[axis] > hi)
                rest = hi;
            if (rest) {
                const double outward = x[axis] < *rest ? -1 : 1;
                if (!has_page_target_ && v * outward > kBounceSpeed)
                    v = outward * kBounceSpeed;
                const double a = -kSpring * kSpring * (x[axis] - *rest) - 2 * kSpring * v;
                v += a * h;
                x[axis] += v * h;
                if (std::abs(x[axis] - *rest) < kRestDistance && std::abs(v) < kRestSpeed) {
                    x[axis] = *rest;
                    v = 0;
                }
            } else {
                v *= std::pow(kDecelerationRate, h * 1000);
                x[axis] += v * h;
                if (!bounces_ && (x[axis] < lo || x[axis] > hi)) {
                    x[axis] = std::clamp(x[axis], lo, hi);
                    v = 0;
                }
                if (std::abs(v) < kRestSpeed)
                    v = 0;
            }
            const bool at_rest = v == 0 && (!rest || x[axis] == *rest) &&
                                 x[axis] >= lo - kRestDistance && x[axis] <= hi + kRestDistance;
            // Content that runs out a hair past an edge rests on it: left past it, the next
            // flick would begin as a bounce back.
            if (at_rest)
                x[axis] = std::clamp(x[axis], lo, hi);
            moving[axis] = !at_rest;
        }
    } while (remaining > 0 && (moving[0] || moving[1]));
    set_offset({x[0], x[1]});
    return moving[0] || moving[1];
}

}  // namespace lx

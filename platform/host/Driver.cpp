/*
 * Implements the Driver: views are gathered depth-first from the window, and visibility is worked
 * out by clipping each view to the window and to its clipping ancestors, then checking whether a
 * later-drawn view covers the middle of it. Touches go through the window's touch routing, and the
 * main run loop is drained after them. Time moves only through pass_frame_, which each constructor
 * fills differently. Methods that read frames lay the window out first, so they see the geometry
 * that will be drawn.
 */
#include "platform/host/Driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace lx {

namespace {

// Pre-order: a view comes before its subviews, and each subtree ends before the next sibling
// starts. views_in_paint_order takes this order as the drawing order, so later entries lie above
// earlier ones.
void collect(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out) {
    out.push_back(view);
    for (const auto& sub : view->subviews())
        collect(sub, out);
}

// %g drops trailing zeros, so 10.0 prints as "10" and 0.5 as "0.5".
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Optional parts appear only when they differ from the plain case. A hidden view at depth 2 with
// frame 0,0,100,20 prints as four spaces, then "Label (0, 0, 100, 20) hidden".
void dump(const View& view, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += view.class_name();
    Rect f = view.frame();
    out += " (" + number(f.x()) + ", " + number(f.y()) + ", " + number(f.width()) + ", " +
           number(f.height()) + ")";
    if (view.tag() != 0)
        out += " tag=" + std::to_string(view.tag());
    if (auto text = view.visible_text(); !text.empty())
        out += " \"" + text + "\"";
    if (!view.accessibility_label().empty())
        out += " label=\"" + view.accessibility_label() + "\"";
    if (view.is_hidden())
        out += " hidden";
    if (view.alpha() < 1)
        out += " alpha=" + number(view.alpha());
    out += '\n';
    for (const auto& sub : view.subviews())
        dump(*sub, depth + 1, out);
}

}  // namespace

// Only this constructor sets clock_, so only here do touch timestamps read the manual clock. The
// lambda holds the clock by reference.
Driver::Driver(std::shared_ptr<Window> window, ManualClock& clock)
    : window_(std::move(window)),
      clock_(&clock),
      pass_frame_([&clock](double seconds) { clock.advance(seconds); }) {}

// The predicate never ends the run, so each frame runs the main loop for the whole `seconds`, and
// the window draws meanwhile.
Driver::Driver(std::shared_ptr<Window> window)
    : Driver(std::move(window),
             [](double seconds) { RunLoop::main().run_until([] { return false; }, seconds); }) {}

Driver::Driver(std::shared_ptr<Window> window, PassFrame pass_frame)
    : window_(std::move(window)), pass_frame_(std::move(pass_frame)) {}

// Finding

std::vector<std::shared_ptr<View>> Driver::views_in_paint_order() const {
    // Frames are read as they will be drawn.
    window_->layout_if_needed();
    std::vector<std::shared_ptr<View>> views;
    collect(window_, views);
    return views;
}

// The first walk includes the view itself: a hidden or fully transparent view or ancestor makes it
// invisible. For example, a 100x100 view at x = -50 keeps 50x100 after it is cut to the window.
std::optional<Rect> Driver::visible_rect(const View& view) const {
    for (const View* v = &view; v; v = v->superview().get()) {
        if (v->is_hidden() || v->alpha() <= 0)
            return std::nullopt;
    }
    if (&view != window_.get() && !view.is_descendant_of(*window_))
        return std::nullopt;
    Rect rect = view.convert_rect_to(view.bounds(), nullptr).intersection(window_->bounds());
    // The walk stops below the window, because the window's bounds were already applied.
    for (auto a = view.superview(); a && a != window_; a = a->superview()) {
        if (a->clips_to_bounds())
            rect = rect.intersection(a->convert_rect_to(a->bounds(), nullptr));
    }
    if (rect.is_empty())
        return std::nullopt;
    return rect;
}

// Views drawn later that are neither inside the view nor around it are drawn over it.
bool Driver::is_covered(const View& view,
                        const Rect& visible,
                        const std::vector<std::shared_ptr<View>>& ordered) const {
    // A view missing from the list, for example one outside the window, counts as uncovered.
    auto it = std::find_if(ordered.begin(), ordered.end(),
                           [&](const auto& v) { return v.get() == &view; });
    if (it == ordered.end())
        return false;
    // Only the single middle point is tested, so a view covered everywhere except its middle stays
    // visible.
    Point middle = visible.center();
    for (++it; it != ordered.end(); ++it) {
        const View& other = **it;
        // Subviews draw inside the view, and clear views hide nothing. Ancestors precede the view
        // in paint order, so the loop never reaches them.
        if (other.is_descendant_of(view) || other.background_color().is_clear())
            continue;
        auto rect = visible_rect(other);
        if (rect && rect->contains(middle))
            return true;
    }
    return false;
}

// Each view scans every later view, and each of those walks its own ancestors.
std::vector<std::shared_ptr<View>> Driver::visible_views() const {
    auto ordered = views_in_paint_order();
    std::vector<std::shared_ptr<View>> result;
    for (const auto& view : ordered) {
        auto rect = visible_rect(*view);
        if (rect && !is_covered(*view, *rect, ordered))
            result.push_back(view);
    }
    return result;
}

std::shared_ptr<View> Driver::find_text(const std::string& text) const {
    // An empty text would match every view as a part of its text, so it finds nothing instead.
    if (text.empty())
        return nullptr;
    auto views = visible_views();
    const std::function<bool(const View&)> tests[] = {
        [&](const View& v) { return v.visible_text() == text; },
        [&](const View& v) { return v.accessibility_label() == text; },
        [&](const View& v) { return v.visible_text().find(text) != std::string::npos; },
    };
    // All views are tried with one test before any view is tried with the next, so an exact match
    // anywhere beats a label match.
    for (const auto& test : tests) {
        // Reverse paint order, so the topmost view wins within a test.
        for (auto it = views.rbegin(); it != views.rend(); ++it) {
            if (test(**it))
                return *it;
        }
    }
    return nullptr;
}

std::shared_ptr<View> Driver::find_tag(int tag) const {
    // Unlike find_text, this is not limited to visible views.
    return window_->view_with_tag(tag);
}

std::vector<std::shared_ptr<View>> Driver::find_type(const std::string& class_name) const {
    std::vector<std::shared_ptr<View>> result;
    // This includes hidden and covered views, listed in paint order.
    for (const auto& view : views_in_paint_order()) {
        if (class_name == view->class_name())
            result.push_back(view);
    }
    return result;
}

std::shared_ptr<View> Driver::find_accessibility_label(const std::string& label) const {
    // The first match is the bottommost one, and visibility is not checked.
    for (const auto& view : views_in_paint_order()) {
        if (view->accessibility_label() == label)
            return view;
    }
    return nullptr;
}

// Touches

double Driver::now() const {
    // Without a manual clock, timestamps read Clock::now_seconds.
    return clock_ ? clock_->now().count() : Clock::now_seconds();
}

void Driver::send(int phase, Point point) {
    send_touch(phase, point);
    drain();
}

void Driver::send_touch(int phase, Point point) {
    Touch touch;
    touch.phase = static_cast<TouchPhase>(phase);
    touch.window_location = point;
    touch.timestamp = now();
    window_->send_touch(touch);
}

void Driver::tap_at(Point point) {
    send(static_cast<int>(TouchPhase::Began), point);
    send(static_cast<int>(TouchPhase::Ended), point);
}

bool Driver::tap(const std::shared_ptr<View>& view) {
    if (!view)
        return false;
    // Lays out first, so the tap lands on the view's current frame.
    window_->layout_if_needed();
    auto rect = visible_rect(*view);
    if (!rect)
        return false;
    tap_at(rect->center());
    return true;
}

bool Driver::tap_text(const std::string& text) {
    return tap(find_text(text));
}

void Driver::drag(Point from, Point to, double seconds) {
    // Rounds to whole frames, with at least two. 0.3 s gives 18 steps of 1/60 s; 0 s gives two
    // steps with no time passing.
    int steps = std::max(2, static_cast<int>(std::lround(seconds / kFrame)));
    double step_time = std::max(0.0, seconds) / steps;
    send(static_cast<int>(TouchPhase::Began), from);
    for (int i = 1; i <= steps; ++i) {
        pass_frame_(step_time);
        // At i == steps, t is 1, so the last move lands exactly on `to`.
        double t = static_cast<double>(i) / steps;
        send(static_cast<int>(TouchPhase::Moved),
             {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    send(static_cast<int>(TouchPhase::Ended), to);
}

void Driver::flick(Point from, Point to) {
    // No drain happens until the touch is lifted, so all three touches arrive in one turn of the
    // loop.
    send_touch(static_cast<int>(TouchPhase::Began), from);
    send_touch(static_cast<int>(TouchPhase::Moved), to);
    send(static_cast<int>(TouchPhase::Ended), to);
}

bool Driver::scroll(const std::shared_ptr<View>& view, double dx, double dy, double seconds) {
    if (!view)
        return false;
    window_->layout_if_needed();
    auto rect = visible_rect(*view);
    if (!rect)
        return false;
    Point from = rect->center();
    // Content follows the finger, so the finger moves by minus (dx, dy). dy = 100 drags 100 points
    // upwards.
    drag(from, {from.x - dx, from.y - dy}, seconds);
    return true;
}

bool Driver::pinch(Point center, double scale, double seconds) {
    const int steps = std::max(2, static_cast<int>(std::lround(seconds / kFrame)));
    const double step_time = std::max(0.0, seconds) / steps;
    const bool taken =
        PinchGestureRecognizer::send_pinch(*window_, center, 1, TouchPhase::Began, now());
    // Drains even when no view takes the pinch, running whatever the Began caused.
    drain();
    if (!taken)
        return false;
    // Fingers spread at an even pace: the scale grows by the same factor each frame.
    for (int i = 1; i <= steps; ++i) {
        pass_frame_(step_time);
        // The scale is raised to i/steps. A scale of 4 over two steps gives 2, then 4.
        PinchGestureRecognizer::send_pinch(*window_, center,
                                           std::pow(scale, static_cast<double>(i) / steps),
                                           TouchPhase::Moved, now());
        drain();
    }
    PinchGestureRecognizer::send_pinch(*window_, center, scale, TouchPhase::Ended, now());
    drain();
    return true;
}

// Time

void Driver::drain() {
    RunLoop::main().drain();
}

void Driver::advance(double seconds) {
    drain();
    // The tolerance ends the loop on rounding residue. 0.05 s takes three frames, not a fourth,
    // nearly empty one.
    while (seconds > 1e-9) {
        double step = std::min(kFrame, seconds);
        pass_frame_(step);
        seconds -= step;
        drain();
    }
}

bool Driver::settle(double max_seconds) {
    drain();
    double waited = 0;
    // Stops once `waited` reaches max_seconds, so 5 s allows at most 300 frames.
    while (Animation::running_count() > 0 && waited < max_seconds) {
        pass_frame_(kFrame);
        waited += kFrame;
        drain();
    }
    return Animation::running_count() == 0;
}

// Reading

std::string Driver::dump_tree() const {
    // Frames and cells as they will be drawn: a reloaded table makes its cells in layout.
    window_->layout_if_needed();
    return dump_tree(*window_);
}

// Unlike the member version, this does not lay anything out; it prints the frames as they stand.
std::string Driver::dump_tree(const View& root) {
    std::string out;
    dump(root, 0, out);
    return out;
}

}  // namespace lx

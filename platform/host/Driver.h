#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace lx {

class ManualClock;
class View;
class Window;

// Drives a window the way a person would: finds views, taps, drags and types through the
// window's touch routing, lets time pass and runs what falls due, and reads the view tree back.
// On a manual clock (tests) time moves by hand; on the real clock (a script in the window host)
// time passes by running the main loop, whose frames draw the window meanwhile; the headless
// host passes its own frames. Every wait, drag and settle moves time through that one way.
// Tests and the host's script runner use it. Main thread only.
//
// A view is visible when it and its ancestors are shown (not hidden, alpha above zero), part of
// it lies inside the window and inside every ancestor that clips, and no view drawn above it
// with a background colour covers the middle of that part.
class Driver {
public:
    // Lets `seconds` of time pass (at most a frame) and runs what falls due meanwhile.
    using PassFrame = std::function<void(double seconds)>;

    // The clock must outlive the driver.
    Driver(std::shared_ptr<Window> window, ManualClock& clock);
    // On the real clock.
    explicit Driver(std::shared_ptr<Window> window);
    // On the current clock, which only `pass_frame` moves.
    Driver(std::shared_ptr<Window> window, PassFrame pass_frame);

    const std::shared_ptr<Window>& window() const { return window_; }

    // Finding. Texts match a view's visible text exactly, then its accessibility label
    // exactly, then as a part of its visible text; among equals the topmost view wins.
    std::shared_ptr<View> find_text(const std::string& text) const;
    std::shared_ptr<View> find_tag(int tag) const;
    std::vector<std::shared_ptr<View>> find_type(const std::string& class_name) const;
    std::shared_ptr<View> find_accessibility_label(const std::string& label) const;
    bool is_visible(const View& view) const { return visible_rect(view).has_value(); }
    // The visible part of the view in window coordinates, or nothing when it is not visible.
    std::optional<Rect> visible_rect(const View& view) const;

    // Touches. A tap goes down and up at one point; a view is tapped at the middle of its
    // visible part (false when it is not visible). A drag moves the touch in steps of one frame
    // over `seconds` of the clock. Each touch runs what falls due after it.
    bool tap(const std::shared_ptr<View>& view);
    bool tap_text(const std::string& text);
    void tap_at(Point point);
    void drag(Point from, Point to, double seconds = 0.3);
    // Presses, moves once and lifts at once, with no time passing between: what a window reads
    // in one turn of its loop when a fast mouse or a touchpad flicks.
    void flick(Point from, Point to);
    // Drags inside the view so that its content moves by (dx, dy) towards the top left.
    bool scroll(const std::shared_ptr<View>& view, double dx, double dy, double seconds = 0.3);
    // Pinches about a point as two fingers would, from 1 to `scale` in steps of one frame over
    // `seconds` of the clock (PinchGestureRecognizer::send_pinch). False when no view there
    // takes a pinch.
    bool pinch(Point center, double scale, double seconds = 0.3);

    // Moves the clock in frame steps, running what falls due at each (on the real clock: runs
    // the main loop that long).
    void advance(double seconds);
    // Runs what is ready, then lets time pass a frame at a time while an animation runs, for
    // at most `max_seconds`. Answers whether everything came to rest.
    bool settle(double max_seconds = 5);
    // Runs what is ready without moving the clock.
    void drain();

    // The window's tree as text, one view a line, indented by depth: type, frame, tag, text,
    // hidden.
    std::string dump_tree() const;
    static std::string dump_tree(const View& root);

    static constexpr double kFrame = 1.0 / 60;

private:
    void send(int phase, Point point);
    void send_touch(int phase, Point point);
    double now() const;
    std::vector<std::shared_ptr<View>> views_in_paint_order() const;
    bool is_covered(const View& view,
                    const Rect& visible,
                    const std::vector<std::shared_ptr<View>>& ordered) const;
    std::vector<std::shared_ptr<View>> visible_views() const;

    std::shared_ptr<Window> window_;
    ManualClock* clock_ = nullptr;  // none when touches read the current clock
    PassFrame pass_frame_;
};

}  // namespace lx

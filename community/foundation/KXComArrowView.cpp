/*
 * Turns the arrow picture by rotating the drawing context about the centre of the view.
 * set_rotation either jumps to the angle or records the start angle, target angle, duration and
 * start time and then starts the ticker. On each tick, step moves the angle linearly toward the
 * target, and the ticker stops once step returns false at t = 1.
 */
#include "community/foundation/KXComArrowView.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>

#include "platform/dispatch/Clock.h"
#include "platform/graphics/Painter.h"

KXComArrowView::KXComArrowView(lx::Rect frame)
    : lx::ImageView(frame), ticker_([this](double now) { return step(now); }) {
    set_content_mode(lx::ContentMode::Center);
}

void KXComArrowView::set_rotation(double radians, double seconds) {
    // Zero or negative seconds jumps straight to the angle and stops any turn in progress, so step
    // never divides by a zero duration.
    if (seconds <= 0) {
        ticker_.stop();
        rotation_ = radians;
        set_needs_display();
        return;
    }
    // A new turn starts from the current angle, even if an earlier turn is only partly done.
    from_ = rotation_;
    to_ = radians;
    duration_ = seconds;
    started_at_ = lx::Clock::now_seconds();
    ticker_.start();
}

void KXComArrowView::setRotation_animated(int quarter_turns, bool animated) {
    // Worked cases: -2 stays -2; -6 becomes 4 - 6 = -2; 5 becomes 1; 9 becomes 5, and 5 is not
    // reduced again.
    int n = quarter_turns > -5 ? quarter_turns : 4 - std::abs(quarter_turns);
    if (n > 4)
        n -= 4;
    set_rotation(n * M_PI / 2, animated ? kTurnDuration : 0);
}

bool KXComArrowView::step(double now) {
    double t = std::min(1.0, (now - started_at_) / duration_);
    rotation_ = from_ + (to_ - from_) * t;
    set_needs_display();
    return t < 1;
}

void KXComArrowView::draw(lx::Painter& painter) {
    // At angle 0 the picture is drawn plainly, with no transform.
    if (rotation_ == 0) {
        lx::ImageView::draw(painter);
        return;
    }
    cairo_t* cr = painter.context();
    const lx::Rect b = bounds();
    painter.save();
    cairo_translate(cr, b.mid_x(), b.mid_y());
    cairo_rotate(cr, rotation_);
    cairo_translate(cr, -b.mid_x(), -b.mid_y());
    lx::ImageView::draw(painter);
    painter.restore();
}

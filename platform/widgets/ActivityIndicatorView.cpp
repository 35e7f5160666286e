/*
 * Drives the spinner from a Ticker. start_animating records the start time and starts the ticker,
 * whose callback step works out which of the kSpokes spokes is lit from the seconds elapsed, and
 * asks for a redraw only when that spoke changes. step returns animating_, the flag that
 * stop_animating clears. draw paints every spoke as a line from an inner circle out to the edge,
 * fading the ones behind the lit spoke.
 */
#include "platform/widgets/ActivityIndicatorView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/dispatch/Clock.h"
#include "platform/graphics/Painter.h"

namespace lx {

ActivityIndicatorView::ActivityIndicatorView(Rect frame, Color color)
    : View(frame), ticker_([this](double now) { return step(now); }), color_(color) {
    // The spinner lets touches pass and starts hidden until it animates.
    set_user_interaction_enabled(false);
    set_hidden(true);
}

void ActivityIndicatorView::start_animating() {
    if (animating_)
        return;
    animating_ = true;
    started_at_ = Clock::now_seconds();
    lit_spoke_ = 0;
    set_hidden(false);
    set_needs_display();
    ticker_.start();
}

void ActivityIndicatorView::stop_animating() {
    if (!animating_)
        return;
    animating_ = false;
    ticker_.stop();
    if (hides_when_stopped_)
        set_hidden(true);
    set_needs_display();
}

void ActivityIndicatorView::set_hides_when_stopped(bool hides) {
    hides_when_stopped_ = hides;
    if (!animating_)
        set_hidden(hides);
}

void ActivityIndicatorView::set_color(Color color) {
    color_ = color;
    set_needs_display();
}

bool ActivityIndicatorView::step(double now) {
    // Twelve spokes a second from the start: 0.5 s gives floor(6) % 12 = 6, and 1.25 s gives
    // floor(15) % 12 = 3.
    const int spoke = static_cast<int>(std::floor((now - started_at_) * kSpokes)) % kSpokes;
    if (spoke != lit_spoke_) {
        lit_spoke_ = spoke;
        set_needs_display();
    }
    return animating_;
}

void ActivityIndicatorView::draw(Painter& painter) {
    const Rect b = bounds();
    // Bounds with no width or height draw nothing.
    const double radius = std::min(b.width(), b.height()) / 2;
    if (radius <= 0)
        return;
    const Point c = b.center();
    const double inner = radius * 0.45;
    const double width = std::max(1.0, radius * 0.18);
    for (int i = 0; i < kSpokes; ++i) {
        // The lit spoke is brightest; the ones behind it fade as a tail.
        const int behind = (lit_spoke_ - i + kSpokes) % kSpokes;
        // The lit spoke gets alpha 1, and each step behind it loses 0.75/11, down to 0.25 for the
        // spoke eleven behind.
        const double alpha = 1.0 - 0.75 * behind / (kSpokes - 1);
        // Subtracting a quarter turn puts spoke 0 at the top, toward smaller y.
        const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        const Point from{c.x + inner * std::cos(angle), c.y + inner * std::sin(angle)};
        // The outer end stops half a line width short of the radius, so the stroke stays inside
        // the bounds.
        const Point to{c.x + (radius - width / 2) * std::cos(angle),
                       c.y + (radius - width / 2) * std::sin(angle)};
        painter.draw_line(from, to, color_.with_alpha(color_.a * alpha), width);
    }
}

}  // namespace lx

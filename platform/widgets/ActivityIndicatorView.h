#pragma once

#include "platform/ui/Ticker.h"
#include "platform/ui/View.h"

namespace lx {

// A spinner: twelve spokes whose brightest spoke goes round once a second on the current
// Clock while it animates. Hidden while stopped unless told otherwise. Takes no touches.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(Rect frame = {}, Color color = Color::white());

    const char* class_name() const override { return "ActivityIndicatorView"; }

    void start_animating();
    void stop_animating();
    bool is_animating() const { return animating_; }

    bool hides_when_stopped() const { return hides_when_stopped_; }
    void set_hides_when_stopped(bool hides);

    Color color() const { return color_; }
    void set_color(Color color);

    void draw(Painter& painter) override;

    static constexpr int kSpokes = 12;

private:
    bool step(double now);

    Ticker ticker_;
    Color color_;
    double started_at_ = 0;
    int lit_spoke_ = 0;
    bool animating_ = false;
    bool hides_when_stopped_ = true;
};

}  // namespace lx

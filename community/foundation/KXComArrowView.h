#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Ticker.h"

// The arrow of the community's load-status strips: an image view that draws its picture turned
// about its centre, and can turn to a new angle over a short time.
class KXComArrowView : public lx::ImageView {
public:
    explicit KXComArrowView(lx::Rect frame = {});
    const char* class_name() const override { return "KXComArrowView"; }

    // The angle the picture is turned by, in radians (clockwise on screen).
    double rotation() const { return rotation_; }
    // Sets the angle at once, or turns to it over `seconds`.
    void set_rotation(double radians, double seconds = 0);

    // Quarter turns n as the strips count them: n is used when above -5, else 4 - |n|, and 4 is
    // taken off what is above 4; then it turns there, over 0.1 s when animated.
    void setRotation_animated(int quarter_turns, bool animated);

    void draw(lx::Painter& painter) override;

    static constexpr double kTurnDuration = 0.1;

private:
    bool step(double now);

    lx::Ticker ticker_;
    double rotation_ = 0;
    double from_ = 0;
    double to_ = 0;
    double started_at_ = 0;
    double duration_ = 0;
};

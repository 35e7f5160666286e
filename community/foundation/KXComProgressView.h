#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

// A loading meter: a ring whose arc fills clockwise from the top with the fraction loaded, and
// the percentage in its middle. The view itself is clear; `backgroundColor` is the ring's track.
class KXComProgressView : public lx::View {
public:
    static constexpr double kSide = 37;
    static constexpr double kLineWidth = 5;

    // A 37-point meter drawn in the colour: the arc and text opaque, the track at 10%.
    explicit KXComProgressView(lx::Color color);

    const char* class_name() const override { return "KXComProgressView"; }

    float progress() const { return progress_; }
    void setProgress(float progress);
    lx::Color schemeColor() const { return scheme_color_; }
    lx::Color progressColor() const { return progress_color_; }
    void setProgressColor(lx::Color color);
    lx::Color backgroundColor() const { return track_color_; }
    // The ring's track; the view's own background stays clear.
    void setBackgroundColor(lx::Color color);
    lx::Color textColor() const { return text_color_; }
    void setTextColor(lx::Color color);

    // "0%" to "100%": the whole percent, cut towards zero.
    std::string percentText() const;

    void draw(lx::Painter& painter) override;
    void drawTextInContext(lx::Painter& painter);

private:
    float progress_ = 0;
    lx::Color scheme_color_;
    lx::Color progress_color_;
    lx::Color track_color_;
    lx::Color text_color_;
};

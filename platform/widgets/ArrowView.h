#pragma once

#include "platform/ui/View.h"

namespace lx {

// A plain vertical arrow (a shaft with a head) pointing up or down, drawn in its colour.
// Takes no touches.
class ArrowView : public View {
public:
    enum class Direction { Up, Down };

    explicit ArrowView(Rect frame = {}, Direction direction = Direction::Down);

    const char* class_name() const override { return "ArrowView"; }

    Direction direction() const { return direction_; }
    void set_direction(Direction direction);
    Color color() const { return color_; }
    void set_color(Color color);

    void draw(Painter& painter) override;

private:
    Direction direction_;
    Color color_ = Color::gray();
};

}  // namespace lx

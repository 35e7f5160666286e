#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <variant>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace lx {

class View;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
    double delay = 0;  // seconds before the animation starts moving
    AnimationCurve curve = AnimationCurve::EaseInOut;
};

// View animations. Inside an animation block the view setters of frame, bounds, centre,
// alpha and background colour record the value they replace; when the block ends each changed
// property animates from that value (or from where a running animation of it had got to) to
// its new one. The model values change at once, as on the platform: layout and hit testing see
// the final state, only drawing goes through the in-between values. One ticker on the main run
// loop drives every animation from the current Clock.
class Animation {
public:
    enum class Property { Frame, Bounds, Alpha, BackgroundColor };

    static void animate(double duration,
                        const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {},
                        AnimationOptions options = {});
    // Runs the changes without animation, even inside an animation block.
    static void perform_without_animation(const std::function<void()>& changes);

    // Animations still running.
    static size_t running_count();

    // Called by View before it changes an animatable property.
    static void will_change(View& view, Property property);

private:
    using Value = std::variant<Rect, double, Color>;

    static bool tick(double now);
    static void commit(double duration,
                       AnimationOptions options,
                       std::function<void(bool)> completion);
    static Value model_value(const View& view, Property property);
    static Value presented_value(const View& view, Property property);
    static void set_presented(View& view, Property property, std::optional<Value> value);
};

}  // namespace lx

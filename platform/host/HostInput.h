#pragma once

#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Touch.h"

namespace lx {

// One piece of input for the application, in window points, as the window host hands it on.
struct HostInput {
    enum class Kind {
        Touch,       // phase and point
        Wheel,       // point, and how far the content moves (dx, dy) in points
        Pinch,       // phase, point and scale: two fingers' pinch (1 when it began)
        Text,        // text typed or committed by the input method
        MarkedText,  // the input method's text still being composed (empty: none)
        Backspace,   // delete the character before the caret
        Return,
        LineBreak,  // a line break by itself, where the return key may act (Shift+Return)
        Next,       // the keyboard's next key: the following text field
        Previous,   // back to the text field before
        Copy,       // the edit menu's copy and paste
        Paste,
        Redraw,  // the host window must be drawn again
        Quit,
    };

    explicit HostInput(Kind kind = Kind::Redraw) : kind(kind) {}

    Kind kind;
    TouchPhase phase = TouchPhase::Began;
    Point point;
    double dx = 0;
    double dy = 0;
    double scale = 1;
    std::string text;
};

}  // namespace lx

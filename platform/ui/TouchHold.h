#pragma once

namespace lx {

struct Touch;

// While one lives, touch sequences that begin reach nothing, to their end: a screen presented
// or dismissed with an animation holds touches until it has come or gone, as a phone does. The
// second click of a double click that closed a viewer would otherwise land on the screen coming
// back below it. A sequence already under way goes on. Counted, so holds may overlap; main
// thread only.
class TouchHold {
public:
    TouchHold();
    ~TouchHold();

    TouchHold(const TouchHold&) = delete;
    TouchHold& operator=(const TouchHold&) = delete;

    static bool is_holding();
    // Whether the touch goes on to the window: false for every touch of a sequence that began
    // while touches were held.
    static bool admits(const Touch& touch);
};

}  // namespace lx

#pragma once

#include <optional>

#include <SDL.h>

#include "platform/graphics/Geometry.h"
#include "platform/host/HostInput.h"

namespace lx {

// Turns SDL events into input for the application. The left mouse button is the finger:
// press, motion while pressed and release become a touch sequence, and losing the window's
// focus mid-press cancels it. The wheel scrolls under the pointer, keys and text input become
// typing, Tab the next field and Ctrl+C / Ctrl+V copy and paste. Window coordinates become points
// through the letterbox the screen is shown in (Letterbox), as the window may be smaller or larger
// than the screen and of other proportions; a press on the bars beside the screen touches nothing.
// Touch-screen fingers arrive as SDL's mouse events and are not read twice. Keeps only the state of
// the pointer; needs no display.
class SdlEventTranslator {
public:
    // The window's size in SDL window coordinates and the screen's in points.
    SdlEventTranslator(Size window_size, Size screen_size);

    void set_window_size(Size window_size) { window_size_ = window_size; }
    bool is_pressing() const { return pressing_; }

    // Nothing for events the application does not hear.
    std::optional<HostInput> translate(const SDL_Event& event);

    // Points the content moves per wheel notch.
    static constexpr double kWheelStep = 40;

private:
    Point to_points(double x, double y) const;
    bool on_screen(Point point) const;
    std::optional<HostInput> touch(TouchPhase phase, Point point);
    std::optional<HostInput> window_event(const SDL_WindowEvent& event);
    // Keys a phone keyboard has (delete, return, next) and the edit menu's copy and paste;
    // letters arrive as text input.
    std::optional<HostInput> key(const SDL_Keysym& keysym);

    Size window_size_;
    Size screen_size_;
    Point pointer_;
    bool pressing_ = false;
};

}  // namespace lx

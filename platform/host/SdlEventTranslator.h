#pragma once

#include <functional>
#include <optional>
#include <vector>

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
// Touch-screen fingers arrive as SDL's mouse events and are not read twice.
//
// A window has one pointer, so the desktop's own gestures stand for a pinch: Ctrl with the wheel
// pinches about the pointer, and two fingers of a touch device (a touchpad, about the pointer; a
// touchscreen, about their middle) pinch by their spread. Each pinch begins, changes and ends,
// so the recognisers never stay mid-gesture. SDL's own gesture events (SDL_MULTIGESTURE) come
// from the same fingers, with no beginning or end and only a change of distance: they are not
// read. Keeps only the state of the pointer, the fingers
// and the pinch; needs no display.
class SdlEventTranslator {
public:
    // What kind of device a touch came from (SDL_GetTouchDeviceType).
    using TouchDeviceType = std::function<SDL_TouchDeviceType(SDL_TouchID)>;

    // The window's size in SDL window coordinates and the screen's in points. Without a way to
    // tell touch devices apart, fingers pinch about the pointer.
    SdlEventTranslator(Size window_size, Size screen_size, TouchDeviceType touch_device_type = {});

    void set_window_size(Size window_size) { window_size_ = window_size; }
    bool is_pressing() const { return pressing_; }

    // When (SDL ticks) the wheel's pinch ends unless another notch comes first; nothing while
    // none runs. The host wakes then and calls end_idle_pinch.
    std::optional<Uint32> pinch_deadline() const;
    // The end of the wheel's pinch once `now` has reached its deadline; nothing before.
    std::vector<HostInput> end_idle_pinch(Uint32 now);

    // Nothing for events the application does not hear; more than one where an event ends one
    // gesture and starts another.
    std::vector<HostInput> translate(const SDL_Event& event);

    // Points the content moves per wheel notch.
    static constexpr double kWheelStep = 40;
    // How much a notch of the wheel with Ctrl held zooms.
    static constexpr double kZoomStep = 1.2;
    // The wheel's pinch ends after this long without a notch: a mouse has no lift to end it.
    static constexpr Uint32 kPinchPauseMs = 300;
    // A pointer moved farther than this (points) from where the wheel's pinch began ends it.
    static constexpr double kPinchSlop = 4;

private:
    using Inputs = std::vector<HostInput>;

    Point to_points(double x, double y) const;
    bool on_screen(Point point) const;
    static void touch(TouchPhase phase, Point point, Inputs& out);
    void window_event(const SDL_WindowEvent& event, Inputs& out);
    // Keys a phone keyboard has (delete, return, next) and the edit menu's copy and paste;
    // letters arrive as text input.
    static void key(const SDL_Keysym& keysym, Inputs& out);
    // Whether Ctrl is held, from every key's event; letting it go ends the wheel's pinch.
    void modifiers(const SDL_Keysym& keysym, Inputs& out);
    void press(const SDL_MouseButtonEvent& event, Inputs& out);
    void release(const SDL_MouseButtonEvent& event, Inputs& out);
    void motion(const SDL_MouseMotionEvent& event, Inputs& out);
    void wheel(const SDL_MouseWheelEvent& event, Inputs& out);
    // The wheel with Ctrl held: a notch begins the pinch or changes it.
    void zoom(const SDL_MouseWheelEvent& event, Inputs& out);
    void finger(const SDL_TouchFingerEvent& event, Inputs& out);
    // Fingers came or went: the pinch of the ones before ends, and two of one device begin one.
    void fingers_changed(Inputs& out);
    // Where the fingers' pinch is, and how far apart they are (in the device's own units).
    Point fingers_focus() const;
    double fingers_spread() const;
    void pinch(TouchPhase phase, Inputs& out) const;
    void end_pinch(Inputs& out);

    Size window_size_;
    Size screen_size_;
    Point pointer_;
    bool pressing_ = false;
    bool control_ = false;

    // A finger down on a touch device, where it is in the device's units (0 to 1).
    struct Finger {
        SDL_TouchID device;
        SDL_FingerID id;
        Point at;
    };
    std::vector<Finger> fingers_;
    TouchDeviceType touch_device_type_;

    enum class PinchSource { None, Wheel, Fingers };
    PinchSource pinch_source_ = PinchSource::None;
    Point pinch_point_;
    double pinch_scale_ = 1;
    double start_spread_ = 0;
    Uint32 last_notch_ = 0;
};

}  // namespace lx

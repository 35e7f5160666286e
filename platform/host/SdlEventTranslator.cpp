/*
 * Turns SDL events into HostInput values in the phone screen's points. Between events it keeps
 * state: the left button as the one touch, the pointer position, whether Control is held, and the
 * fingers that are down. It also tracks at most one pinch at a time, fed either by Control and the
 * wheel or by two fingers of one device. translate sends each event to a handler that appends zero
 * or more inputs. A wheel pinch has no end event of its own: pinch_deadline tells when
 * end_idle_pinch will close it, and moving the pointer away, releasing Control, pressing the
 * button or losing focus close it sooner.
 */
#include "platform/host/SdlEventTranslator.h"

#include <algorithm>
#include <cmath>

#include "platform/host/Letterbox.h"

namespace lx {

SdlEventTranslator::SdlEventTranslator(Size window_size,
                                       Size screen_size,
                                       TouchDeviceType touch_device_type)
    : window_size_(window_size),
      screen_size_(screen_size),
      touch_device_type_(std::move(touch_device_type)) {}

// Only a wheel pinch has a deadline, kPinchPauseMs after its last notch; a finger pinch ends on
// finger events.
std::optional<Uint32> SdlEventTranslator::pinch_deadline() const {
    if (pinch_source_ != PinchSource::Wheel)
        return std::nullopt;
    return last_notch_ + kPinchPauseMs;
}

std::vector<HostInput> SdlEventTranslator::end_idle_pinch(Uint32 now) {
    Inputs out;
    // SDL's ticks wrap after 49 days: the difference still counts right.
    if (pinch_source_ == PinchSource::Wheel &&
        static_cast<Uint32>(now - last_notch_) >= kPinchPauseMs)
        end_pinch(out);
    return out;
}

Point SdlEventTranslator::to_points(double x, double y) const {
    // Window pixels map back through the letterbox. A 375x667 screen in a 750x1334 window is shown
    // at 0,0 with width 750, so the scale is 0.5 and pixel (100, 200) becomes point (50, 100).
    // Pixels in the bars map outside the screen. A letterbox with no size leaves the coordinates
    // as given.
    const Rect shown = Letterbox::fit(screen_size_, window_size_);
    if (shown.is_empty())
        return {x, y};
    const double scale = screen_size_.width / shown.width();
    return {(x - shown.x()) * scale, (y - shown.y()) * scale};
}

bool SdlEventTranslator::on_screen(Point point) const {
    return Rect({0, 0}, screen_size_).contains(point);
}

void SdlEventTranslator::touch(TouchPhase phase, Point point, Inputs& out) {
    HostInput input{HostInput::Kind::Touch};
    input.phase = phase;
    input.point = point;
    out.push_back(std::move(input));
}

void SdlEventTranslator::pinch(TouchPhase phase, Inputs& out) const {
    HostInput input{HostInput::Kind::Pinch};
    input.phase = phase;
    input.point = pinch_point_;
    input.scale = pinch_scale_;
    out.push_back(std::move(input));
}

void SdlEventTranslator::end_pinch(Inputs& out) {
    // Ending with no pinch emits nothing, so every handler may call end_pinch freely and each
    // Began is followed by one Ended.
    if (pinch_source_ == PinchSource::None)
        return;
    pinch(TouchPhase::Ended, out);
    pinch_source_ = PinchSource::None;
}

void SdlEventTranslator::window_event(const SDL_WindowEvent& event, Inputs& out) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            set_window_size({static_cast<double>(event.data1), static_cast<double>(event.data2)});
            out.emplace_back(HostInput::Kind::Redraw);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            out.emplace_back(HostInput::Kind::Redraw);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            end_pinch(out);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys and fingers let go elsewhere are never heard of here.
            end_pinch(out);
            control_ = false;
            fingers_.clear();
            // A touch under way is cancelled rather than ended, at the last known pointer.
            if (!pressing_)
                break;
            pressing_ = false;
            touch(TouchPhase::Cancelled, pointer_, out);
            break;
        default:
            break;
    }
}

void SdlEventTranslator::modifiers(const SDL_Keysym& keysym, Inputs& out) {
    control_ = (keysym.mod & KMOD_CTRL) != 0;
    // Every key event refreshes control_ from its modifiers, and releasing Control ends a wheel
    // pinch at once instead of waiting for the pause.
    if (!control_ && pinch_source_ == PinchSource::Wheel)
        end_pinch(out);
}

void SdlEventTranslator::key(const SDL_Keysym& keysym, Inputs& out) {
    using Kind = HostInput::Kind;
    // Copy and paste need Control; a plain c or v key produces no input from this handler.
    const bool control = (keysym.mod & KMOD_CTRL) != 0;
    switch (keysym.sym) {
        case SDLK_BACKSPACE:
            out.emplace_back(Kind::Backspace);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out.emplace_back((keysym.mod & KMOD_SHIFT) ? Kind::LineBreak : Kind::Return);
            break;
        case SDLK_TAB:
            out.emplace_back((keysym.mod & KMOD_SHIFT) ? Kind::Previous : Kind::Next);
            break;
        case SDLK_c:
            if (control)
                out.emplace_back(Kind::Copy);
            break;
        case SDLK_v:
            if (control)
                out.emplace_back(Kind::Paste);
            break;
        default:
            break;
    }
}

void SdlEventTranslator::press(const SDL_MouseButtonEvent& event, Inputs& out) {
    if (event.button != SDL_BUTTON_LEFT)
        return;
    // A press is a finger of its own: the pinch ends before its touch begins.
    end_pinch(out);
    pointer_ = to_points(event.x, event.y);
    // The bars beside the phone's screen are no part of it.
    if (!on_screen(pointer_))
        return;
    pressing_ = true;
    touch(TouchPhase::Began, pointer_, out);
}

void SdlEventTranslator::release(const SDL_MouseButtonEvent& event, Inputs& out) {
    // Only a release whose press landed on the screen counts: a press in the bars never set
    // pressing_, so its release is dropped.
    if (event.button != SDL_BUTTON_LEFT || !pressing_)
        return;
    // The release is sent even when the pointer has moved into the bars, so the application sees
    // every touch it saw begin come to an end.
    pointer_ = to_points(event.x, event.y);
    pressing_ = false;
    touch(TouchPhase::Ended, pointer_, out);
}

void SdlEventTranslator::motion(const SDL_MouseMotionEvent& event, Inputs& out) {
    // The pointer is tracked on every motion, pressed or not, so a later wheel scroll or zoom
    // knows where it rests.
    pointer_ = to_points(event.x, event.y);
    // The wheel zooms about where the pointer rests; once it moves on, that pinch is over.
    if (pinch_source_ == PinchSource::Wheel &&
        std::hypot(pointer_.x - pinch_point_.x, pointer_.y - pinch_point_.y) > kPinchSlop)
        end_pinch(out);
    if (pressing_)
        touch(TouchPhase::Moved, pointer_, out);
}

void SdlEventTranslator::wheel(const SDL_MouseWheelEvent& event, Inputs& out) {
    if (control_) {
        zoom(event, out);
        return;
    }
    // Wheel up shows what is above: the content offset goes down.
    const double flip = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    HostInput input{HostInput::Kind::Wheel};
    input.point = pointer_;
    input.dx = event.x * kWheelStep * flip;
    input.dy = -event.y * kWheelStep * flip;
    out.push_back(std::move(input));
}

void SdlEventTranslator::zoom(const SDL_MouseWheelEvent& event, Inputs& out) {
    // A finger down (the button, or two on a touch device) has the screen already.
    if (pressing_ || pinch_source_ == PinchSource::Fingers || !on_screen(pointer_))
        return;
    // Turned away from the player (as the wheel scrolls up) it zooms in; a touchpad's smooth
    // wheel turns by parts of a notch.
    const double flip = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    // preciseY carries a touchpad's fractions; when it is 0 the whole-notch y is used. The scale
    // compounds per notch: two notches multiply it by kZoomStep squared, and one notch back
    // divides it by kZoomStep.
    const double notches = (event.preciseY != 0 ? event.preciseY : event.y) * flip;
    if (notches == 0)
        return;
    // The first notch opens the pinch at scale 1 around the pointer, so Began always comes before
    // the first Moved.
    if (pinch_source_ == PinchSource::None) {
        pinch_source_ = PinchSource::Wheel;
        pinch_point_ = pointer_;
        pinch_scale_ = 1;
        pinch(TouchPhase::Began, out);
    }
    pinch_scale_ *= std::pow(kZoomStep, notches);
    last_notch_ = event.timestamp;
    pinch(TouchPhase::Moved, out);
}

void SdlEventTranslator::finger(const SDL_TouchFingerEvent& event, Inputs& out) {
    // Finger positions stay as SDL gives them, fractions of the touch device from 0 to 1;
    // fingers_focus scales them to the window.
    const Point at{event.x, event.y};
    // Fingers are matched by device and finger id together, so the same id on two devices counts
    // as two fingers.
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
        return f.device == event.touchId && f.id == event.fingerId;
    });
    switch (event.type) {
        case SDL_FINGERDOWN:
            // A repeated down for a known finger only moves it, so fingers_ holds each finger
            // once.
            if (it == fingers_.end())
                fingers_.push_back({event.touchId, event.fingerId, at});
            else
                it->at = at;
            fingers_changed(out);
            break;
        case SDL_FINGERUP:
            if (it == fingers_.end())
                break;
            fingers_.erase(it);
            fingers_changed(out);
            break;
        case SDL_FINGERMOTION:
            if (it == fingers_.end())
                break;
            it->at = at;
            if (pinch_source_ != PinchSource::Fingers)
                break;
            // The scale is the current spread over the spread when the pinch began: fingers 0.2
            // apart that move to 0.3 apart give 1.5. A starting spread of zero keeps the scale at
            // 1 instead of dividing by it.
            pinch_scale_ = start_spread_ > 0 ? fingers_spread() / start_spread_ : 1;
            pinch_point_ = fingers_focus();
            pinch(TouchPhase::Moved, out);
            break;
        default:
            break;
    }
}

void SdlEventTranslator::fingers_changed(Inputs& out) {
    // Any change in the fingers ends a finger pinch. A new one starts only with exactly two
    // fingers of one device down, so a third finger ends the pinch and lifting back to two starts
    // a fresh one at scale 1.
    if (pinch_source_ == PinchSource::Fingers)
        end_pinch(out);
    if (fingers_.size() != 2 || fingers_[0].device != fingers_[1].device)
        return;
    // A wheel pinch in progress gives way to the fingers.
    end_pinch(out);
    // On a touchscreen SDL's mouse is the first finger: its drag gives way to the pinch, as a
    // phone's pan does to a second finger.
    if (pressing_) {
        pressing_ = false;
        touch(TouchPhase::Cancelled, pointer_, out);
    }
    pinch_source_ = PinchSource::Fingers;
    start_spread_ = fingers_spread();
    pinch_scale_ = 1;
    pinch_point_ = fingers_focus();
    pinch(TouchPhase::Began, out);
}

Point SdlEventTranslator::fingers_focus() const {
    // A touchscreen's fingers are where they touch the window; a touchpad's are nowhere on it,
    // and the pointer stands for them.
    const bool direct = touch_device_type_ && !fingers_.empty() &&
                        touch_device_type_(fingers_.front().device) == SDL_TOUCH_DEVICE_DIRECT;
    if (!direct)
        return pointer_;
    // The mean of the fractional positions, times the window size, gives window pixels, which
    // to_points then maps through the letterbox.
    Point middle;
    for (const Finger& f : fingers_) {
        middle.x += f.at.x / static_cast<double>(fingers_.size());
        middle.y += f.at.y / static_cast<double>(fingers_.size());
    }
    return to_points(middle.x * window_size_.width, middle.y * window_size_.height);
}

double SdlEventTranslator::fingers_spread() const {
    // Spread is defined only for exactly two fingers; any other count gives 0.
    if (fingers_.size() != 2)
        return 0;
    return std::hypot(fingers_[1].at.x - fingers_[0].at.x, fingers_[1].at.y - fingers_[0].at.y);
}

// Each call returns a fresh list. One event can give several inputs in order, such as a pinch's
// Ended, a touch's Cancelled and a new pinch's Began when a second finger lands.
std::vector<HostInput> SdlEventTranslator::translate(const SDL_Event& event) {
    Inputs out;
    switch (event.type) {
        case SDL_QUIT:
            out.emplace_back(HostInput::Kind::Quit);
            break;
        case SDL_WINDOWEVENT:
            window_event(event.window, out);
            break;
        case SDL_MOUSEBUTTONDOWN:
            press(event.button, out);
            break;
        case SDL_MOUSEMOTION:
            motion(event.motion, out);
            break;
        case SDL_MOUSEBUTTONUP:
            release(event.button, out);
            break;
        case SDL_MOUSEWHEEL:
            wheel(event.wheel, out);
            break;
        case SDL_TEXTINPUT: {
            HostInput input{HostInput::Kind::Text};
            input.text = event.text.text;
            out.push_back(std::move(input));
            break;
        }
        case SDL_TEXTEDITING: {
            HostInput input{HostInput::Kind::MarkedText};
            input.text = event.edit.text;
            out.push_back(std::move(input));
            break;
        }
        case SDL_KEYDOWN:
            // modifiers runs before key, so a wheel pinch's Ended comes ahead of the key's own
            // input.
            modifiers(event.key.keysym, out);
            key(event.key.keysym, out);
            break;
        case SDL_KEYUP:
            modifiers(event.key.keysym, out);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            finger(event.tfinger, out);
            break;
        default:
            break;
    }
    return out;
}

}  // namespace lx

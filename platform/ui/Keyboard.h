#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/graphics/Geometry.h"

namespace lx {

class Device;
class View;

// The on-screen keyboard of a phone, under the text input that has the focus. People type on
// the computer's keyboard, so the system keyboard draws nothing and takes no touches; it only
// takes its room: the frame the notifications give is that of a keyboard of the device's height
// at the bottom of the screen, and screens lay themselves out above it as on a phone. What a
// text input adds does show (TextInputClient): its input view in place of the system keyboard
// (an emoji panel), and its accessory view riding on top, both in `container()` at the bottom
// of the input's window.
//
// The keyboard follows the first responder (View tells it of every change, and of a focused
// input joining a window). It posts will-show and did-show when a text input takes the focus,
// or another one does (without hiding in between), and will-hide and did-hide when none holds
// it any more, each with the begin and end frames in screen points and the duration. An input
// that gives up the focus and takes it again (to swap its input view) posts the hide pair and
// then the show pair, as on the platform. Main thread only.
class Keyboard {
public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    // user_info keys: frames as {"x", "y", "width", "height"} in screen points, the duration in
    // seconds, the platform's curve number.
    static constexpr const char* kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kAnimationDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* kAnimationCurveKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;

    static Keyboard& shared();

    // The system keyboard's height on a device: 258 on the phone, 253 on the small phone, 313
    // on the tablet.
    static double height(const Device& device);
    // Where the system keyboard stands while shown, and (below the screen) while hidden.
    static Rect shown_frame(const Device& device);
    static Rect hidden_frame(const Device& device);
    // A frame of a notification's user_info; the empty rectangle when the key is missing.
    static Rect frame(const nlohmann::json& user_info, const char* key);
    // The duration of a notification's user_info; 0 when missing.
    static double duration(const nlohmann::json& user_info);

    bool is_shown() const { return shown_; }
    // Where the keyboard stands now (accessory included), in window coordinates; empty while
    // it is hidden.
    Rect current_frame() const { return shown_ ? frame_ : Rect(); }
    // The view at the bottom of the window holding the accessory and input views.
    const std::shared_ptr<View>& container() const { return container_; }

    // Shows, changes or hides the keyboard for the first responder as it is now.
    void first_responder_did_change();
    // While held (a focus moving from one input to another), changes wait for the release.
    void hold() { ++held_; }
    void release();

private:
    Keyboard();

    void show(View& input);
    void hide();
    void clear_container();
    void post(const char* name, const Rect& begin, const Rect& end);

    std::shared_ptr<View> container_;
    std::weak_ptr<View> client_;
    Rect frame_;
    bool shown_ = false;
    bool changing_ = false;
    bool pending_ = false;
    int held_ = 0;
};

}  // namespace lx

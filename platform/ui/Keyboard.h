#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/graphics/Geometry.h"

namespace lx {

class Device;
class TextInputClient;

// The on-screen keyboard a phone shows under a focused text input. There is no such keyboard
// here: each host keeps one Keyboard and calls update() after input and queued work, and the
// keyboard posts the platform's show and hide notifications when a text input takes or leaves
// the focus, with the frame a keyboard of the device's fixed height would have at the bottom
// of the screen. Screens lay themselves out from those notifications as they would on a phone.
// Main thread only.
class Keyboard {
public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    // user_info keys: frames as {"x", "y", "width", "height"} in screen points, the duration in
    // seconds.
    static constexpr const char* kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kAnimationDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr double kAnimationDuration = 0.25;

    // The keyboard's height on a device: 258 on the phone, 253 on the small phone, 313 on the
    // tablet.
    static double height(const Device& device);
    // Where the keyboard stands while shown, and (below the screen) while hidden.
    static Rect shown_frame(const Device& device);
    static Rect hidden_frame(const Device& device);
    // A frame of a notification's user_info; the empty rectangle when the key is missing.
    static Rect frame(const nlohmann::json& user_info, const char* key);

    bool is_shown() const { return shown_; }

    // Posts will-show and did-show when a text input took the focus (or another one did
    // while shown), will-hide and did-hide when none holds it any more. Answers whether it
    // posted.
    bool update();

private:
    void post(const char* name, const Rect& begin, const Rect& end);

    bool shown_ = false;
    std::weak_ptr<TextInputClient> client_;
};

}  // namespace lx

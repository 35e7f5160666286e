#pragma once

#include <memory>

#include "platform/foundation/Notification.h"
#include "platform/graphics/Geometry.h"

namespace lx {

class View;

// The on-screen keyboard of the window whose text input is the first responder. It shows at
// the bottom of that window while a text input (a TextInputClient view) is the first responder:
// the input's accessory view on top, and under it the input's own input view or, without one,
// the system keyboard. People type on the computer's keyboard, so the system keyboard takes no
// room unless a height is set (tests set the phone's 216 points to see the layouts a phone
// gets).
//
// Every change is announced as on the platform: will-show and did-show when the keyboard comes
// up or changes, will-hide and did-hide when it goes, each with the begin and end frames in
// window coordinates, the animation's duration and curve. The keyboard slides over that
// duration; the frames hold at once. Main thread only.
class Keyboard {
public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kAnimationDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* kAnimationCurveKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr double kAnimationDuration = 0.25;
    // The platform's keyboard curve number.
    static constexpr int kAnimationCurve = 7;
    // A phone's system keyboard, for set_system_keyboard_height.
    static constexpr double kPhoneKeyboardHeight = 216;

    static Keyboard& shared();

    double system_keyboard_height() const { return system_height_; }
    void set_system_keyboard_height(double height);

    bool is_visible() const { return visible_; }
    // Where the keyboard stands, in window coordinates; empty while it is hidden.
    Rect frame() const;
    // The view at the bottom of the window that holds the accessory and input views.
    const std::shared_ptr<View>& container() const { return container_; }

    // The values of a keyboard notification; zero when absent.
    static Rect begin_frame(const Notification& notification);
    static Rect end_frame(const Notification& notification);
    static double animation_duration(const Notification& notification);

    // Shows, changes or hides the keyboard for the new first responder. View calls it whenever
    // the first responder changes.
    void first_responder_did_change();

private:
    Keyboard();

    void show(View& input);
    void hide();
    void clear_container();
    void post(const char* name, const Rect& begin, const Rect& end);

    std::shared_ptr<View> container_;
    std::shared_ptr<View> system_keyboard_;
    double system_height_ = 0;
    bool visible_ = false;
    bool changing_ = false;
    bool pending_ = false;
};

}  // namespace lx

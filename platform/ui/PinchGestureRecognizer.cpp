/*
 * Feeds whole pinch gestures from the host into the pinch recogniser under the pointer. A Began
 * phase cancels any pinch still running. It then walks from the hit view up through its ancestors
 * to the first enabled pinch recogniser and records it in a static weak pointer. Later phases go
 * only to that recogniser, and only while it is Began or Changed. Each update stores the scale and
 * derives a velocity from the previous update's time, and Ended or Cancelled clear the pointer.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include "platform/ui/View.h"

namespace lx {

namespace {

// The pinch under way; main thread only.
std::weak_ptr<PinchGestureRecognizer>& active_pinch() {
    // Weak, so a recogniser dropped by its view is not kept alive by an unfinished pinch.
    static std::weak_ptr<PinchGestureRecognizer> active;
    return active;
}

std::shared_ptr<PinchGestureRecognizer> find_pinch(View& root, Point window_location) {
    root.layout_if_needed();
    for (auto view = root.hit_test(root.convert_from(window_location, nullptr)); view;
         view = view->superview()) {
        for (const auto& recognizer : view->gesture_recognizers()) {
            auto pinch = std::dynamic_pointer_cast<PinchGestureRecognizer>(recognizer);
            if (pinch && pinch->is_enabled())
                return pinch;
        }
    }
    return nullptr;
}

}  // namespace

PinchGestureRecognizer::PinchGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action)) {}

bool PinchGestureRecognizer::send_pinch(View& root,
                                        Point window_location,
                                        double scale,
                                        TouchPhase phase,
                                        double time) {
    if (phase == TouchPhase::Began) {
        if (auto previous = active_pinch().lock();
            previous && (previous->state() == GestureState::Began ||
                         previous->state() == GestureState::Changed))
            previous->set_state(GestureState::Cancelled);
        auto pinch = find_pinch(root, window_location);
        active_pinch() = pinch;
        if (!pinch)
            return false;
        pinch->reset();
        pinch->remember(Touch{phase, window_location, time, {}});
        pinch->scale_ = scale;
        pinch->velocity_ = 0;
        pinch->last_time_ = time;
        pinch->set_state(GestureState::Began);
        // Reads the state back rather than assuming set_state reached Began.
        return pinch->state() == GestureState::Began;
    }
    auto pinch = active_pinch().lock();
    if (!pinch ||
        (pinch->state() != GestureState::Began && pinch->state() != GestureState::Changed))
        return false;
    pinch->remember(Touch{phase, window_location, time, {}});
    const double dt = time - pinch->last_time_;
    // Example: scale 1.0 to 1.2 over 0.1 seconds gives a velocity of 2 per second; a zero or
    // negative interval gives 0.
    pinch->velocity_ = dt > 0 ? (scale - pinch->scale_) / dt : 0;
    pinch->scale_ = scale;
    pinch->last_time_ = time;
    switch (phase) {
        case TouchPhase::Moved:
            pinch->set_state(GestureState::Changed);
            break;
        case TouchPhase::Ended:
            active_pinch().reset();
            pinch->set_state(GestureState::Ended);
            break;
        case TouchPhase::Cancelled:
            active_pinch().reset();
            pinch->set_state(GestureState::Cancelled);
            break;
        // Began never reaches here; it returns above.
        case TouchPhase::Began:
            break;
    }
    return true;
}

}  // namespace lx

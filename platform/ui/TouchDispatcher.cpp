/*
 * Runs one touch sequence at a time. A Began hit-tests and gathers the eligible recognisers of the
 * hit view's chain. Each touch then goes to those recognisers before the hit view, and an Ended or
 * Cancelled closes the sequence. A recognition calls back so the others fail and the hit view may
 * be cancelled. target_, recognizers_, cancelled_for_gesture_ and last_touch_ describe the open
 * sequence, and finish_sequence clears them together.
 */
#include "platform/ui/TouchDispatcher.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace lx {

namespace {

// Began and Changed are a gesture under way, which finish_sequence cancels rather than resets.
bool is_active(GestureState state) {
    return state == GestureState::Began || state == GestureState::Changed;
}

// Recognisers and views take touches through the same four handlers.
template <typename Responder>
void send_to(Responder& responder, const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began:
            responder.touches_began(touch);
            break;
        case TouchPhase::Moved:
            responder.touches_moved(touch);
            break;
        case TouchPhase::Ended:
            responder.touches_ended(touch);
            break;
        case TouchPhase::Cancelled:
            responder.touches_cancelled(touch);
            break;
    }
}

}  // namespace

TouchDispatcher::~TouchDispatcher() {
    for (const auto& recognizer : recognizers_)
        recognizer->attach_to_dispatcher(nullptr);
}

void TouchDispatcher::dispatch(View& root, const Touch& incoming) {
    Touch touch = incoming;
    if (touch.phase == TouchPhase::Began) {
        // A Began while a sequence is open closes the old one with a Cancelled copy of its last
        // touch, so its recognisers and hit view see an end.
        if (target_ || !recognizers_.empty()) {
            Touch cancel = last_touch_;
            cancel.phase = TouchPhase::Cancelled;
            deliver(cancel);
            finish_sequence();
        }
        begin_sequence(root, touch);
        // Nothing was hit, so no sequence opens and its later touches are dropped.
        if (!target_)
            return;
    } else {
        if (!target_ && recognizers_.empty())
            return;
        // Later touches carry the hit view of the Began, whatever they are over now.
        touch.view = target_;
    }
    last_touch_ = touch;
    deliver(touch);
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled)
        finish_sequence();
}

void TouchDispatcher::begin_sequence(View& root, Touch& touch) {
    // Touches go to what is on screen after layout (cells of a table that was never drawn).
    root.layout_if_needed();
    auto hit = root.hit_test(root.convert_from(touch.window_location, nullptr));
    if (!hit)
        return;
    target_ = hit;
    touch.view = hit;
    cancelled_for_gesture_ = false;
    // Deepest first: the hit view's recognisers come before its ancestors'.
    for (auto view = hit; view; view = view->superview()) {
        view->adopt_children();
        for (const auto& recognizer : view->gesture_recognizers()) {
            // The hit view screens every recogniser of the chain, not only its own.
            if (!recognizer->is_enabled() || !hit->gesture_recognizer_should_begin(*recognizer))
                continue;
            if (recognizer->should_receive_touch_ && !recognizer->should_receive_touch_(touch))
                continue;
            if (recognizer->state() != GestureState::Possible)
                recognizer->reset();
            recognizer->attach_to_dispatcher(this);
            recognizers_.push_back(recognizer);
        }
    }
}

void TouchDispatcher::deliver(const Touch& touch) {
    // The copy keeps each recogniser alive and the loop valid should a handler change
    // recognizers_.
    const auto recognizers = recognizers_;
    for (const auto& recognizer : recognizers) {
        const GestureState state = recognizer->state();
        // Skips recognisers detached during this delivery; only Possible, Began and Changed take
        // touches.
        if (recognizer->dispatcher() != this ||
            (state != GestureState::Possible && !is_active(state)))
            continue;
        recognizer->remember(touch);
        send_to(*recognizer, touch);
    }
    auto target = target_;
    if (!target || cancelled_for_gesture_)
        return;
    send_to(*target, touch);
}

void TouchDispatcher::recognizer_did_recognize(GestureRecognizer& recognizer) {
    const auto recognizers = recognizers_;
    for (const auto& other : recognizers)
        if (other.get() != &recognizer && other->state() == GestureState::Possible)
            other->set_state(GestureState::Failed);
    // The hit view is cancelled at most once per sequence, and only for a recogniser that asks;
    // deliver then stops sending it touches.
    if (!recognizer.cancels_touches_in_view() || cancelled_for_gesture_ || !target_)
        return;
    cancelled_for_gesture_ = true;
    Touch cancel = last_touch_;
    cancel.phase = TouchPhase::Cancelled;
    auto target = target_;
    target->touches_cancelled(cancel);
}

void TouchDispatcher::finish_sequence() {
    const auto recognizers = std::move(recognizers_);
    recognizers_.clear();
    target_.reset();
    cancelled_for_gesture_ = false;
    for (const auto& recognizer : recognizers) {
        recognizer->attach_to_dispatcher(nullptr);
        const GestureState state = recognizer->state();
        // An active gesture is cancelled; any other is reset, except one still Possible that is
        // waiting for the next sequence, which keeps its state.
        if (is_active(state))
            recognizer->set_state(GestureState::Cancelled);  // resets, being detached
        else if (state != GestureState::Possible || !recognizer->is_waiting_for_next_sequence())
            recognizer->reset();
    }
}

}  // namespace lx

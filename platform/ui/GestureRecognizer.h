#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Touch.h"

namespace lx {

class TouchDispatcher;
class View;

enum class GestureState {
    Possible,   // watching the touches
    Began,      // a continuous gesture started
    Changed,    // ... and moved on
    Ended,      // a continuous gesture ended, or a discrete one was recognised
    Cancelled,  // a continuous gesture was cut off
    Failed,     // the touches are not this gesture
};

// Watches the touches of its view (and of the view's descendants) for a gesture. While a
// recogniser is Possible the hit view gets its touches as usual; when one recognises (Began,
// or Ended for a discrete gesture), the other recognisers of the touch sequence fail and the
// hit view's touches are cancelled, unless cancels_touches_in_view is off. Actions run on Began,
// Changed, Ended and Cancelled.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();

    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    virtual const char* class_name() const { return "GestureRecognizer"; }

    void add_action(Action action);
    GestureState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }

    bool is_enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool cancels_touches_in_view() const { return cancels_touches_in_view_; }
    void set_cancels_touches_in_view(bool cancels) { cancels_touches_in_view_ = cancels; }

    // Asked before the recogniser leaves Possible for Began or Ended; false makes it fail.
    void set_should_begin(std::function<bool(GestureRecognizer&)> should_begin) {
        should_begin_ = std::move(should_begin);
    }
    // Asked when a touch sequence starts on `touch.view`; false leaves this recogniser out.
    void set_should_receive_touch(std::function<bool(const Touch&)> should_receive) {
        should_receive_touch_ = std::move(should_receive);
    }

    // Where the last touch is, in the view's coordinates (nullptr: window coordinates).
    Point location_in(const View* view) const;

    // Touches of a sequence, from the dispatcher. Subclasses override these and move the state
    // with set_state.
    virtual void touches_began(const Touch& touch);
    virtual void touches_moved(const Touch& touch);
    virtual void touches_ended(const Touch& touch);
    virtual void touches_cancelled(const Touch& touch);

    // Back to Possible, forgetting the gesture. Subclasses clear their own state and call it.
    virtual void reset();

    // Whether this recogniser waits across touch sequences (a double tap between its taps).
    virtual bool is_waiting_for_next_sequence() const { return false; }

    // Whether the recogniser is a one-finger single tap (controls win over those).
    virtual bool is_single_tap() const { return false; }

protected:
    // Moves the state; recognising asks should_begin first and tells the dispatcher, which
    // fails the others and cancels the view's touches; actions run last.
    void set_state(GestureState state);
    const Touch& last_touch() const { return last_touch_; }
    void remember(const Touch& touch) { last_touch_ = touch; }
    // Whether a touch sequence that this recogniser watches is open.
    bool is_tracking_touches() const { return dispatcher_ != nullptr; }

private:
    friend class TouchDispatcher;
    friend class View;

    void attach_to_view(std::weak_ptr<View> view) { view_ = std::move(view); }
    void attach_to_dispatcher(TouchDispatcher* dispatcher) { dispatcher_ = dispatcher; }
    TouchDispatcher* dispatcher() const { return dispatcher_; }

    std::weak_ptr<View> view_;
    std::vector<Action> actions_;
    std::function<bool(GestureRecognizer&)> should_begin_;
    std::function<bool(const Touch&)> should_receive_touch_;
    TouchDispatcher* dispatcher_ = nullptr;  // set while a sequence runs
    Touch last_touch_;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancels_touches_in_view_ = true;
};

}  // namespace lx

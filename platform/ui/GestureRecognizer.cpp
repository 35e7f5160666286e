/*
 * Keeps the recogniser's actions and drives its state machine through set_state, which asks
 * should_begin when leaving Possible, reports a recognition to the dispatcher, runs the actions
 * and resets when no touch sequence is open. set_enabled(false) uses the same path to end a
 * gesture under way.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

namespace lx {

GestureRecognizer::GestureRecognizer(Action action) {
    // Empty actions are dropped, so each stored action can be called without a check.
    if (action)
        actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::add_action(Action action) {
    if (action)
        actions_.push_back(std::move(action));
}

void GestureRecognizer::set_enabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Only disabling does more: an active gesture becomes Cancelled, a Possible one inside an open
    // sequence Failed, and a recogniser outside any sequence goes back to Possible; Ended or
    // Failed inside a sequence are left as they are.
    if (enabled)
        return;
    // Switching off ends a gesture under way.
    if (state_ == GestureState::Began || state_ == GestureState::Changed)
        set_state(GestureState::Cancelled);
    else if (state_ == GestureState::Possible && dispatcher_)
        set_state(GestureState::Failed);
    else if (!dispatcher_)
        reset();
}

Point GestureRecognizer::location_in(const View* view) const {
    if (!view)
        return last_touch_.window_location;
    return last_touch_.location_in(*view);
}

void GestureRecognizer::touches_began(const Touch&) {}
void GestureRecognizer::touches_moved(const Touch&) {}
void GestureRecognizer::touches_ended(const Touch&) {}
void GestureRecognizer::touches_cancelled(const Touch&) {}

void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
}

void GestureRecognizer::set_state(GestureState state) {
    const GestureState old = state_;
    // Only Possible to Began or Ended counts as recognising; any other move skips should_begin and
    // the dispatcher.
    const bool recognizing = old == GestureState::Possible &&
                             (state == GestureState::Began || state == GestureState::Ended);
    if (recognizing && should_begin_ && !should_begin_(*this))
        state = GestureState::Failed;
    // Stored before anything is called, so the dispatcher and the actions both see the new state.
    state_ = state;

    // An action may drop the last reference to this recogniser.
    auto keep = weak_from_this().lock();
    if (recognizing && state != GestureState::Failed && dispatcher_)
        dispatcher_->recognizer_did_recognize(*this);

    const bool was_active = old == GestureState::Began || old == GestureState::Changed;
    // Cancelled runs actions only after Began or Changed, so a gesture that never started reports
    // nothing; Possible and Failed never run them.
    const bool fire = state == GestureState::Began || state == GestureState::Changed ||
                      state == GestureState::Ended ||
                      (state == GestureState::Cancelled && was_active);
    if (fire) {
        // Runs a copy, so an action that adds another does not disturb the loop.
        const auto actions = actions_;
        for (const auto& action : actions)
            action(*this);
    }
    // Outside a touch sequence nobody else will reset a finished recogniser.
    const bool finished = state_ == GestureState::Ended || state_ == GestureState::Cancelled ||
                          state_ == GestureState::Failed;
    if (finished && !dispatcher_)
        reset();
}

}  // namespace lx

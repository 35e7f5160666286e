/*
 * Implements the control's touch tracking and action dispatch. touches_began starts tracking and
 * highlights the control, touches_moved checks whether the finger stays within the bounds grown by
 * the margin, and touches_ended or touches_cancelled stop tracking; each step sends its events
 * through send_actions to the handlers whose masks match. The enabled, selected and highlighted
 * setters mark the old area dirty before the change and call state_did_change after it, and
 * state() folds the three flags into bits. A touch on a disabled control, or any later touch while
 * not tracking, goes to View's handling instead.
 */
#include "platform/ui/Control.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"

namespace lx {

Control::Control(Rect frame) : View(frame) {}

void Control::add_action(unsigned events, Handler handler) {
    // Zero events or an empty handler are dropped, so every stored entry has a nonzero mask and a
    // callable handler; adding the same events twice keeps both entries, and both run.
    if (events != 0 && handler)
        actions_.emplace_back(events, std::move(handler));
}

void Control::remove_actions(unsigned events) {
    // Clears the given bits from each entry's mask and erases entries left with none, so removing
    // TouchDown from an entry for TouchDown|TouchUpInside keeps it for TouchUpInside only.
    std::erase_if(actions_, [events](auto& entry) {
        entry.first &= ~events;
        return entry.first == 0;
    });
}

void Control::send_actions(unsigned events) {
    // A handler may remove this control from its window or change the handlers.
    auto keep = weak_from_this().lock();
    // Iterates over a copy, so a handler that adds or removes actions cannot invalidate the loop;
    // such changes apply from the next send.
    const auto actions = actions_;
    for (const auto& [mask, handler] : actions)
        if (mask & events)
            handler(*this);
}

void Control::set_enabled(bool enabled) {
    if (enabled == enabled_)
        return;
    set_needs_display();  // where the old state drew
    enabled_ = enabled;
    // Disabling drops the highlight and tracking directly, with one state_did_change below; later
    // moved or ended touches then fall through to View.
    if (!enabled) {
        highlighted_ = false;
        tracking_ = false;
    }
    state_did_change();
}

void Control::set_selected(bool selected) {
    if (selected == selected_)
        return;
    set_needs_display();  // where the old state drew
    selected_ = selected;
    state_did_change();
}

void Control::set_highlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    set_needs_display();  // where the old state drew
    highlighted_ = highlighted;
    state_did_change();
}

unsigned Control::state() const {
    // Normal is zero, so an enabled, unhighlighted, unselected control reports 0, while a
    // disabled, selected one reports Disabled|Selected = 6.
    unsigned s = ControlStateNormal;
    if (highlighted_)
        s |= ControlStateHighlighted;
    if (!enabled_)
        s |= ControlStateDisabled;
    if (selected_)
        s |= ControlStateSelected;
    return s;
}

void Control::set_content_horizontal_alignment(ContentHorizontalAlignment alignment) {
    horizontal_ = alignment;
    set_needs_display();
}

void Control::set_content_vertical_alignment(ContentVerticalAlignment alignment) {
    vertical_ = alignment;
    set_needs_display();
}

bool Control::is_touch_inside(const Touch& touch) const {
    const Point p = touch.location_in(*this);
    const Rect b = bounds();
    const double m = kTouchOutsideMargin;
    // For bounds (0, 0, 100, 40) the tested rect spans x from -70 to 170 and y from -70 to 110.
    return Rect(b.x() - m, b.y() - m, b.width() + 2 * m, b.height() + 2 * m).contains(p);
}

void Control::touches_began(const Touch& touch) {
    if (!enabled_) {
        View::touches_began(touch);
        return;
    }
    // touch_inside_ starts true, so the first move beyond the margin is the one that sends
    // drag-exit and removes the highlight.
    tracking_ = true;
    touch_inside_ = true;
    set_highlighted(true);
    send_actions(ControlEventTouchDown);
}

void Control::touches_moved(const Touch& touch) {
    if (!tracking_) {
        View::touches_moved(touch);
        return;
    }
    const bool inside = is_touch_inside(touch);
    // Enter, exit and the highlight change only when the inside state flips; drag-inside or
    // drag-outside goes out on every move.
    if (inside != touch_inside_) {
        touch_inside_ = inside;
        set_highlighted(inside);
        send_actions(inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit);
    }
    send_actions(inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touches_ended(const Touch& touch) {
    if (!tracking_) {
        View::touches_ended(touch);
        return;
    }
    tracking_ = false;
    // Inside or outside is measured afresh at lift-off against the grown bounds, not taken from
    // the last move.
    const bool inside = is_touch_inside(touch);
    set_highlighted(false);
    send_actions(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touches_cancelled(const Touch& touch) {
    if (!tracking_) {
        View::touches_cancelled(touch);
        return;
    }
    tracking_ = false;
    set_highlighted(false);
    send_actions(ControlEventTouchCancel);
}

bool Control::gesture_recognizer_should_begin(const GestureRecognizer& recognizer) const {
    // A single tap on a control is the control's own: a tap recogniser of an ancestor stays out.
    return !(enabled_ && recognizer.is_single_tap() && recognizer.view().get() != this);
}

}  // namespace lx

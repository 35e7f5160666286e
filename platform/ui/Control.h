#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/View.h"

namespace lx {

enum ControlEvent : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
};

// Control states, combined as bits; Normal is no bit.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into events with handlers. A touch that goes down highlights the
// control (touch-down); while the finger stays within the bounds grown by 70 points it stays
// highlighted (leaving sends drag-exit, coming back drag-enter); lifting there sends
// touch-up-inside, elsewhere touch-up-outside; a gesture or scroll that takes the touch sends
// touch-cancel. A disabled control passes its touches on to its superview.
class Control : public View {
public:
    using Handler = std::function<void(Control& sender)>;

    explicit Control(Rect frame = {});

    const char* class_name() const override { return "Control"; }

    // Handlers run in the order added, for any of the given events.
    void add_action(unsigned events, Handler handler);
    void remove_actions(unsigned events);
    void send_actions(unsigned events);

    bool is_enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_selected() const { return selected_; }
    void set_selected(bool selected);
    bool is_highlighted() const { return highlighted_; }
    void set_highlighted(bool highlighted);
    bool is_tracking() const { return tracking_; }
    unsigned state() const;

    ContentHorizontalAlignment content_horizontal_alignment() const { return horizontal_; }
    void set_content_horizontal_alignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment content_vertical_alignment() const { return vertical_; }
    void set_content_vertical_alignment(ContentVerticalAlignment alignment);

    void touches_began(const Touch& touch) override;
    void touches_moved(const Touch& touch) override;
    void touches_ended(const Touch& touch) override;
    void touches_cancelled(const Touch& touch) override;
    bool gesture_recognizer_should_begin(const GestureRecognizer& recognizer) const override;

    static constexpr double kTouchOutsideMargin = 70;

protected:
    virtual void state_did_change() { set_needs_display(); }
    bool is_touch_inside(const Touch& touch) const;

private:
    std::vector<std::pair<unsigned, Handler>> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touch_inside_ = false;
    ContentHorizontalAlignment horizontal_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vertical_ = ContentVerticalAlignment::Center;
};

}  // namespace lx

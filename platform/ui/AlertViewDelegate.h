#pragma once

namespace lx {

class AlertView;

// What an alert tells its delegate. Button indices are the alert's own (see AlertView). Every
// operation is optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;

    // A button was tapped; the alert then dismisses itself with that index.
    virtual void alert_view_clicked_button_at_index(AlertView&, int /*button_index*/) {}
    virtual void will_present_alert_view(AlertView&) {}
    virtual void did_present_alert_view(AlertView&) {}
    virtual void alert_view_will_dismiss_with_button_index(AlertView&, int /*button_index*/) {}
    // The alert has left the window.
    virtual void alert_view_did_dismiss_with_button_index(AlertView&, int /*button_index*/) {}
};

}  // namespace lx

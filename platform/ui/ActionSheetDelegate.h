#pragma once

namespace lx {

class ActionSheet;

// What an action sheet tells its delegate. Button indices are the sheet's own (see
// ActionSheet). Every operation is optional.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;

    // A button was tapped; the sheet then dismisses itself with that index.
    virtual void action_sheet_clicked_button_at_index(ActionSheet&, int /*button_index*/) {}
    // Just before the sheet joins the window: the last moment to add views to it.
    virtual void will_present_action_sheet(ActionSheet&) {}
    virtual void did_present_action_sheet(ActionSheet&) {}
    virtual void action_sheet_will_dismiss_with_button_index(ActionSheet&, int /*button_index*/) {}
    // The sheet has left the window.
    virtual void action_sheet_did_dismiss_with_button_index(ActionSheet&, int /*button_index*/) {}
};

}  // namespace lx

#pragma once

#include <optional>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

// The base of the community screens: a white view with the grey back button, and while shown
// the reaction to a closed community (log out, back to the root, one alert).
class KXComViewController : public lx::ViewController {
public:
    KXComViewController() = default;
    ~KXComViewController() override;
    const char* class_name() const override { return "KXComViewController"; }

    // Set before the view loads to keep the default back button away.
    bool doNotShowBackButton() const { return do_not_show_back_button_; }
    void setDoNotShowBackButton(bool value) { do_not_show_back_button_ = value; }

    void communityInvalidErrorNotitficationAlert();

protected:
    // Subclasses that override these call the base first.
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

private:
    void stop_observing();

    bool do_not_show_back_button_ = false;
    std::optional<lx::NotificationCenter::Token> invalid_observer_;
};

#pragma once

#include <memory>

#include "datascreens/WPickListViewController.h"
#include "datascreens/WPickTimeDelegate.h"

// Chooses when a team-up call's player is online; the delegate hears the row's text.
class WPickTimeViewController : public WPickListViewController {
public:
    WPickTimeViewController();

    const char* class_name() const override { return "WPickTimeViewController"; }

    void set_delegate(std::weak_ptr<WPickTimeDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    static constexpr const char* kTitle = "选择上线时间";

protected:
    void did_pick_row(size_t row) override;

private:
    std::weak_ptr<WPickTimeDelegate> delegate_;
};

#pragma once

#include <memory>

#include "datascreens/WPickListViewController.h"
#include "datascreens/WPickRankDelegate.h"

// Chooses the rank tier a team-up call asks for, lowest first; the delegate hears the row's text.
class WPickRankViewController : public WPickListViewController {
public:
    WPickRankViewController();

    const char* class_name() const override { return "WPickRankViewController"; }

    void set_delegate(std::weak_ptr<WPickRankDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    static constexpr const char* kTitle = "选择段位";

protected:
    void did_pick_row(size_t row) override;

private:
    std::weak_ptr<WPickRankDelegate> delegate_;
};

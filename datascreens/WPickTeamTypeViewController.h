#pragma once

#include <memory>

#include "datascreens/WPickListViewController.h"
#include "datascreens/WPickTeamTypeDelegate.h"

// Chooses the kind of lineup a lineup post shows; the delegate hears its number.
class WPickTeamTypeViewController : public WPickListViewController {
public:
    WPickTeamTypeViewController();

    const char* class_name() const override { return "WPickTeamTypeViewController"; }

    void set_delegate(std::weak_ptr<WPickTeamTypeDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    static constexpr const char* kTitle = "选择阵容类型";
    // The types' texts, by number: 0 "5v5阵容", 1 "单条之王", 2 "3v3阵容".
    static const std::vector<std::string>& type_texts();

protected:
    void did_pick_row(size_t row) override;

private:
    std::weak_ptr<WPickTeamTypeDelegate> delegate_;
};

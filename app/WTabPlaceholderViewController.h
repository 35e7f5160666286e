#pragma once

#include <string>

#include "app/WBaseViewController.h"

// A tab root whose screen is not built yet: the grey bar with the tab's title.
class WTabPlaceholderViewController : public WBaseViewController {
public:
    explicit WTabPlaceholderViewController(std::string title);

    const char* class_name() const override { return "WTabPlaceholderViewController"; }

protected:
    void view_did_load() override;

private:
    std::string tab_title_;
};

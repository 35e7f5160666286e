#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"

// The navigation controller the community screens are shown in: a light grey bar, no status
// bar, portrait only.
class KXComNavigationController : public lx::NavigationController {
public:
    explicit KXComNavigationController(std::shared_ptr<lx::ViewController> root = nullptr);
    const char* class_name() const override { return "KXComNavigationController"; }

    static constexpr const char* barColor = "#f7f7f8";

protected:
    void view_did_load() override;
};

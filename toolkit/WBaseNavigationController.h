#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"

// The navigation controller of every tab: status bar hidden, portrait only.
class WBaseNavigationController : public lx::NavigationController {
public:
    explicit WBaseNavigationController(std::shared_ptr<lx::ViewController> root = nullptr);

    const char* class_name() const override { return "WBaseNavigationController"; }

protected:
    void view_did_load() override;
};

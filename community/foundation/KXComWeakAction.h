#pragma once

#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

// A control handler that calls `method` on `screen` while the screen lives. It holds the screen
// weakly, so a button never keeps the screen that owns it alive.
template <typename Screen>
lx::Control::Handler KXComWeakAction(Screen& screen, void (Screen::*method)()) {
    std::weak_ptr<lx::ViewController> weak = screen.shared_from_this();
    return [weak, method](lx::Control&) {
        if (auto self = std::static_pointer_cast<Screen>(weak.lock()))
            ((*self).*method)();
    };
}

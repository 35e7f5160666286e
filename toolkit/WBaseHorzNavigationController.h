#pragma once

#include <memory>

#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/NavigationController.h"

// The navigation controller for a landscape screen: status bar hidden, landscape-right only,
// presented in landscape-right, never turning with the device. Nothing in the application
// creates it yet; kept for a full-screen landscape page such as a video player. The host never
// rotates and asks none of the orientation answers, so its screens show in portrait all the
// same (the gallery shows one).
class WBaseHorzNavigationController : public lx::NavigationController {
public:
    explicit WBaseHorzNavigationController(std::shared_ptr<lx::ViewController> root = nullptr);

    const char* class_name() const override { return "WBaseHorzNavigationController"; }

    unsigned supported_interface_orientations() const {
        return lx::InterfaceOrientationMaskLandscapeRight;
    }
    lx::InterfaceOrientation preferred_interface_orientation_for_presentation() const {
        return lx::InterfaceOrientation::LandscapeRight;
    }
    bool should_autorotate() const { return false; }

protected:
    void view_did_load() override;
};

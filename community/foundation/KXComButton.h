#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"

// The button inside the community's bar items: a picture of the community image folder with its
// pressed twin ("Backx" and "Back+x" are each other's pressed picture).
class KXComButton : public lx::Button {
public:
    using Action = std::function<void()>;

    // A button of the named picture that runs the action on touch-up-inside; nothing for an
    // empty name or a missing picture.
    static std::shared_ptr<KXComButton> initWithNormalImageName_target_action(
        const std::string& name,
        Action action);
    // A button of the picture's size at 0, 0 with the picture as its background; nothing for no
    // picture.
    static std::shared_ptr<KXComButton> initWithNormalImage(lx::ImageRef image);

    // The name of the pressed picture of a picture name.
    static std::string highlightedImageName(const std::string& name);

    explicit KXComButton(lx::Rect frame = {});
    const char* class_name() const override { return "KXComButton"; }

    // Moves the button, keeping its size. Nothing in the application calls it yet.
    void setOrigin(lx::Point origin);
};

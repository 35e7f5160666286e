/*
 * Builds picture buttons from the community image folder. The named picture becomes the normal
 * background, and the picture named by highlightedImageName, when it loads, becomes the pressed
 * background.
 */
#include "community/foundation/KXComButton.h"

#include "community/foundation/KXComResources.h"

std::shared_ptr<KXComButton> KXComButton::initWithNormalImageName_target_action(
    const std::string& name,
    Action action) {
    if (name.empty())
        return nullptr;
    auto image = KXComResources::image(name);
    auto button = initWithNormalImage(image);
    if (!button)
        return nullptr;
    // An empty pressed name or a missing picture just leaves the button without a pressed picture.
    if (auto pressed = KXComResources::image(highlightedImageName(name)))
        button->set_background_image(pressed, lx::ControlStateHighlighted);
    if (action)
        button->add_action(lx::ControlEventTouchUpInside, [action](lx::Control&) { action(); });
    return button;
}

std::shared_ptr<KXComButton> KXComButton::initWithNormalImage(lx::ImageRef image) {
    if (!image)
        return nullptr;
    // The button takes the picture's own size at 0, 0.
    auto button = lx::View::make<KXComButton>(lx::Rect({0, 0}, image->size()));
    button->set_background_image(image);
    return button;
}

std::string KXComButton::highlightedImageName(const std::string& name) {
    // The "+x" test comes first because such names also end in "x". "Back+x" gives "Back", "Backx"
    // gives "Back+x", and any other name gives an empty string.
    if (name.ends_with("+x"))
        return name.substr(0, name.size() - 2);
    if (name.ends_with("x"))
        return name.substr(0, name.size() - 1) + "+x";
    return {};
}

KXComButton::KXComButton(lx::Rect frame) : lx::Button(frame, lx::ButtonType::Custom) {}

void KXComButton::setOrigin(lx::Point origin) {
    set_frame(lx::Rect(origin, frame().size));
}

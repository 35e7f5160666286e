/*
 * Makes the community bar items. Each maker builds or wraps a KXComButton, keeps it as
 * custom_button_ so callers can resize it, and sets the item's custom view. A maker answers null
 * when the button can't be made, the title is empty, or no view is given.
 */
#include "community/foundation/KXComBarButtonItem.h"

#include "community/foundation/KXComButton.h"
#include "community/foundation/KXComTools.h"

std::shared_ptr<KXComBarButtonItem> KXComBarButtonItem::initWithNormalImageName_target_action(
    const std::string& name,
    Action action) {
    auto button = KXComButton::initWithNormalImageName_target_action(name, std::move(action));
    if (!button)
        return nullptr;
    auto item = std::make_shared<KXComBarButtonItem>();
    item->custom_button_ = button;
    item->set_custom_view(button);
    return item;
}

std::shared_ptr<KXComBarButtonItem>
KXComBarButtonItem::initWithNormalImageNameWithBackItem_target_action(const std::string& name,
                                                                      Action action) {
    // The action is copied rather than moved because the outer area runs it too; both the picture
    // button and the area are given it.
    auto button = KXComButton::initWithNormalImageName_target_action(name, action);
    if (!button)
        return nullptr;
    // The area starts at the picture's size at 0, 0; callers widen it through custom_view.
    auto area = lx::View::make<lx::Button>(button->bounds());
    // Callers may make the area taller than the picture; the picture stays in its middle.
    button->set_autoresizing_mask(lx::AutoresizingFlexibleTopMargin |
                                  lx::AutoresizingFlexibleBottomMargin);
    // With no action, the area is only a container and runs nothing of its own.
    if (action)
        area->add_action(lx::ControlEventTouchUpInside, [action](lx::Control&) { action(); });
    area->add_subview(button);
    auto item = std::make_shared<KXComBarButtonItem>();
    item->custom_button_ = button;
    item->set_custom_view(area);
    return item;
}

std::shared_ptr<KXComBarButtonItem> KXComBarButtonItem::initWithTitle_target_action(
    const std::string& title,
    Action action) {
    if (title.empty())
        return nullptr;
    // A fixed size of 65 x 35; KXComAddition's title items resize it to 40 x 35.
    auto button = lx::View::make<KXComButton>(lx::Rect(0, 0, 65, 35));
    button->set_title(title);
    button->set_title_color(KXComTools::colorWithHexString("#4A90E2"));
    button->set_title_color(lx::Color::gray(), lx::ControlStateHighlighted);
    if (action)
        button->add_action(lx::ControlEventTouchUpInside, [action](lx::Control&) { action(); });
    auto item = std::make_shared<KXComBarButtonItem>();
    item->custom_button_ = button;
    item->set_custom_view(button);
    return item;
}

std::shared_ptr<KXComBarButtonItem> KXComBarButtonItem::initWithCustomView(
    std::shared_ptr<lx::View> view) {
    // No custom_button_ is kept here, so customButtonView is null for these items and setItemFrame
    // only records the frame.
    if (!view)
        return nullptr;
    auto item = std::make_shared<KXComBarButtonItem>();
    item->set_custom_view(std::move(view));
    return item;
}

void KXComBarButtonItem::setItemFrame(lx::Rect frame) {
    item_frame_ = frame;
    // Items without a picture button keep the frame but move nothing.
    if (custom_button_)
        custom_button_->set_frame(frame);
}

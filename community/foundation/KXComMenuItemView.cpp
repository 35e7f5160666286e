/*
 * Builds a menu item view from a picture, a centred size-14 title and a clear button, added in
 * that order so the button is on top, all filling the frame. It switches an attached KXComMenuItem
 * between its normal and highlighted look. The button's touch-up and a tap gesture outside the
 * button both land in didClickOnItem, which hands the view and its index to the click block.
 */
#include "community/foundation/KXComMenuItemView.h"

#include "community/foundation/KXComMenuItem.h"
#include "community/foundation/KXComResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

KXComMenuItemView::KXComMenuItemView(lx::Rect frame) : lx::View(frame) {
    // Subviews use the frame's size in local coordinates, so they cover the view exactly at
    // creation.
    const lx::Rect inner({0, 0}, frame.size);
    image_view_ = lx::View::make<lx::ImageView>(inner);
    image_view_->set_content_mode(lx::ContentMode::ScaleAspectFit);
    title_label_ = lx::View::make<lx::Label>(inner);
    title_label_->set_text_alignment(lx::TextAlignment::Center);
    title_label_->set_font(KXComResources::font(14));
    button_ = lx::View::make<lx::Button>(inner);
    button_->add_action(lx::ControlEventTouchUpInside, [this](lx::Control&) { didClickOnItem(); });
    add_subview(image_view_);
    add_subview(title_label_);
    add_subview(button_);
    // Taps beside the button (the item may grow taller than it) report through the item view.
    auto tap = std::make_shared<lx::TapGestureRecognizer>(
        [this](lx::GestureRecognizer&) { didClickOnItem(); });
    // Touches inside the button's frame are left to the button, so one tap never reports twice.
    tap->set_should_receive_touch([this](const lx::Touch& touch) {
        return !button_->frame().contains(touch.location_in(*this));
    });
    add_gesture_recognizer(tap);
}

std::shared_ptr<KXComMenuItemView> KXComMenuItemView::menuItemViewWithMenuItem(
    const std::shared_ptr<KXComMenuItem>& /*item*/) {
    return lx::View::make<KXComMenuItemView>(lx::Rect(0, 0, 1, 1));
}

void KXComMenuItemView::highLight() {
    if (!item_)
        return;
    // Each type changes only some parts and leaves the rest as nomal() set them: 0 recolours the
    // title and sets bgColor, 1 swaps the picture, 2 swaps the background, and 3 swaps only the
    // title text. Any other type changes nothing.
    switch (item_->highLightType) {
        case 0:
            title_label_->set_text(item_->title);
            title_label_->set_text_color(item_->highTextColor);
            set_background_color(item_->bgColor);
            break;
        case 1:
            title_label_->set_text(item_->title);
            image_view_->set_image(KXComResources::image(item_->highLightImageName));
            break;
        case 2:
            title_label_->set_text(item_->title);
            set_background_color(item_->highLightBgColor);
            break;
        case 3:
            title_label_->set_text(item_->highLightTitle);
            break;
        default:
            break;
    }
}

// Restores every part from the item, undoing whichever highlight type ran. Without an item, this
// and highLight do nothing.
void KXComMenuItemView::nomal() {
    if (!item_)
        return;
    title_label_->set_text(item_->title);
    title_label_->set_text_color(item_->textCorlor);
    image_view_->set_image(KXComResources::image(item_->imageName));
    set_background_color(item_->bgColor);
}

void KXComMenuItemView::reloadWithTitle_image_index(const std::string& title,
                                                    lx::ImageRef image,
                                                    int index) {
    index_ = index;
    title_label_->set_text(title);
    image_view_->set_image(std::move(image));
}

// An empty title or an image that tests false leaves that part as it was.
void KXComMenuItemView::reloadWithTitle_image(const std::optional<std::string>& title,
                                              lx::ImageRef image) {
    if (title)
        title_label_->set_text(*title);
    if (image)
        image_view_->set_image(std::move(image));
}

// Without a click block, taps are dropped. index_ is 0 until it is set.
void KXComMenuItemView::didClickOnItem() {
    if (click_)
        click_(*this, index_);
}

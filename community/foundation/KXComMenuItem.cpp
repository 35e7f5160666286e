/*
 * Factories for menu items, each built on the two-argument one: it sets the title and normal
 * picture first, then the highlight fields its variant adds. Any field not passed keeps the
 * header's default: highlight type 0, view type 0, red and black text, clear and blue backgrounds.
 */
#include "community/foundation/KXComMenuItem.h"

std::shared_ptr<KXComMenuItem> KXComMenuItem::itemWithTitle_imageName(std::string title,
                                                                      std::string image_name) {
    auto item = std::make_shared<KXComMenuItem>();
    item->title = std::move(title);
    item->imageName = std::move(image_name);
    return item;
}

std::shared_ptr<KXComMenuItem> KXComMenuItem::itemWithTitle_imageName_highLightImageName(
    std::string title,
    std::string image_name,
    std::string highlight_image_name) {
    auto item = itemWithTitle_imageName(std::move(title), std::move(image_name));
    item->highLightImageName = std::move(highlight_image_name);
    return item;
}

std::shared_ptr<KXComMenuItem>
KXComMenuItem::itemWithTitle_imageName_highLightTitle_highLightImageName(
    std::string title,
    std::string image_name,
    std::string highlight_title,
    std::string highlight_image_name) {
    // highLightType stays 0 here, so the highlight title shows only once the caller sets type 3.
    auto item = itemWithTitle_imageName_highLightImageName(std::move(title), std::move(image_name),
                                                           std::move(highlight_image_name));
    item->highLightTitle = std::move(highlight_title);
    return item;
}

std::shared_ptr<KXComMenuItem> KXComMenuItem::itemWithTitle_imageName_highLightType_itemViewType(
    std::string title,
    std::string image_name,
    int highlight_type,
    int item_view_type) {
    // The highlight picture and highlight title stay empty with this factory.
    auto item = itemWithTitle_imageName(std::move(title), std::move(image_name));
    item->highLightType = highlight_type;
    item->itemViewType = item_view_type;
    return item;
}

#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Color.h"

// The description of one item of KXComHorizonMenuView: its title and picture in the normal and
// the highlighted state, how it shows the highlight (`highLightType`) and how it lays out its
// picture and title (`itemViewType`, see KXComHorizonMenuView).
class KXComMenuItem {
public:
    static std::shared_ptr<KXComMenuItem> itemWithTitle_imageName(std::string title,
                                                                  std::string image_name);
    // The post editor's tool bar, still to come, makes its image-only items with this.
    static std::shared_ptr<KXComMenuItem> itemWithTitle_imageName_highLightImageName(
        std::string title,
        std::string image_name,
        std::string highlight_image_name);
    // An item whose highlight (type 3) shows another title. Nothing in the application makes
    // one yet.
    static std::shared_ptr<KXComMenuItem> itemWithTitle_imageName_highLightTitle_highLightImageName(
        std::string title,
        std::string image_name,
        std::string highlight_title,
        std::string highlight_image_name);
    static std::shared_ptr<KXComMenuItem> itemWithTitle_imageName_highLightType_itemViewType(
        std::string title,
        std::string image_name,
        int highlight_type,
        int item_view_type);

    bool isHighLighted = false;
    int highLightType = 0;
    int itemViewType = 0;
    std::string title;
    std::string highLightTitle;
    lx::Color highTextColor = lx::Color::red();
    lx::Color textCorlor = lx::Color::black();
    std::string imageName;
    std::string highLightImageName;
    lx::Color bgColor = lx::Color::clear();
    lx::Color highLightBgColor = lx::Color::blue();
};

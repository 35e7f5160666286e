#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/widgets/PhotoBrowserPhoto.h"

namespace lx {
class PhotoBrowserDelegate;
class ViewController;
}  // namespace lx

// The full-screen pictures of a hero skin, as the hero detail's skin strip and the skins screen
// show them.
namespace WSkinBrowser {

// The skin's "portrait" when it is a text, then every text of its "screenshot" array, each a
// photo loaded from that address.
std::vector<lx::PhotoBrowserPhotoRef> photos_of(const nlohmann::json& skin);

// Presents a PhotoBrowser over the delegate's photos, from the first, as the root of a new
// WBaseNavigationController; its close button shows "icon_white_left.png".
void present(lx::ViewController& opener, std::weak_ptr<lx::PhotoBrowserDelegate> delegate);

}  // namespace WSkinBrowser

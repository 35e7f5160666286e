#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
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

// The skin's "portrait" when it is a text, then every text of its "screenshot" array. A path
// ("/skins/<skin key>/<file>") is a picture of the content server that the app also ships: the
// server's picture when it answers, else the bundled one (at once while the server is not set).
// Any other address is loaded from its host; one of a placeholder host is not asked.
std::vector<lx::PhotoBrowserPhotoRef> photos_of(const nlohmann::json& skin);

// Where the app's own copy of a skin picture path is ("skins/<skin key>/<file>" in the
// resources); nothing for another address or a name that is not plain.
std::optional<std::filesystem::path> bundled_picture_path(std::string_view address);

// Presents a PhotoBrowser over the delegate's photos, from the first, as the root of a new
// WBaseNavigationController that fades in (and out again); its close button shows
// "icon_white_left.png".
void present(lx::ViewController& opener, std::weak_ptr<lx::PhotoBrowserDelegate> delegate);

}  // namespace WSkinBrowser

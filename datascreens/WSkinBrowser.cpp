/*
 * Turns a skin record into photo browser entries and shows the browser. photos_of takes the
 * "portrait" and then each "screenshot" text through photo_of. photo_of pairs a content-server URL
 * with a bundled image whenever bundled_picture_path maps the address to a file in the app's
 * resources. present wraps a PhotoBrowser in a navigation controller and shows it modally.
 */
#include "datascreens/WSkinBrowser.h"

#include "gamedata/WImageMgr.h"
#include "gamedata/WSourceSetting.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/SafeName.h"
#include "platform/graphics/Image.h"
#include "platform/widgets/PhotoBrowser.h"
#include "toolkit/WBaseNavigationController.h"

namespace WSkinBrowser {

namespace {

lx::PhotoBrowserPhotoRef photo_of(const std::string& address) {
    // An address that does not resolve becomes an empty URL, as does one that resolves to a
    // placeholder. Such a photo then depends on the bundled image alone.
    std::string url = WSourceSetting::resolve(WSourceSetting::kContentServer, address).value_or("");
    if (WSourceSetting::is_placeholder(url))
        url.clear();
    auto path = bundled_picture_path(address);
    // When no path is found or no image loads, the photo is made from the URL alone.
    auto bundled = path ? lx::Image::from_file(path->string()) : nullptr;
    return bundled ? lx::PhotoBrowserPhoto::with_url_or_image(std::move(url), std::move(bundled))
                   : lx::PhotoBrowserPhoto::with_url(std::move(url));
}

}  // namespace

std::optional<std::filesystem::path> bundled_picture_path(std::string_view address) {
    constexpr std::string_view folder = "/skins/";
    if (!address.starts_with(folder))
        return std::nullopt;
    // For example, "/skins/abc/1.jpg" splits at the first slash into key "abc" and file "1.jpg",
    // giving resource_dir/skins/abc/1.jpg. Both parts must pass SafeName.
    const std::string_view rest = address.substr(folder.size());
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string key(rest.substr(0, slash));
    const std::string file(rest.substr(slash + 1));
    if (!lx::SafeName::is_safe(key) || !lx::SafeName::is_safe(file))
        return std::nullopt;
    return lx::AppPaths::resource_dir() / "skins" / key / file;
}

std::vector<lx::PhotoBrowserPhotoRef> photos_of(const nlohmann::json& skin) {
    std::vector<lx::PhotoBrowserPhotoRef> photos;
    if (auto portrait = lx::Record::string(skin, "portrait"))
        photos.push_back(photo_of(*portrait));
    if (const nlohmann::json* shots = lx::Record::array(skin, "screenshot")) {
        for (const auto& shot : *shots) {
            // Entries that are not strings are skipped; the portrait always comes first.
            if (shot.is_string())
                photos.push_back(photo_of(shot.get<std::string>()));
        }
    }
    return photos;
}

void present(lx::ViewController& opener, std::weak_ptr<lx::PhotoBrowserDelegate> delegate) {
    auto browser = lx::ViewController::make<lx::PhotoBrowser>(std::move(delegate));
    browser->set_back_button_image(WImageMgr::com_image("icon_white_left.png"));
    browser->set_current_page_index(0);
    auto navigation = lx::ViewController::make<WBaseNavigationController>(browser);
    navigation->set_modal_transition_style(lx::ModalTransitionStyle::CrossDissolve);
    opener.present(navigation, true);
}

}  // namespace WSkinBrowser

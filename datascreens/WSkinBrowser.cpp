#include "datascreens/WSkinBrowser.h"

#include "app/data/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/widgets/PhotoBrowser.h"
#include "toolkit/WBaseNavigationController.h"

namespace WSkinBrowser {

std::vector<lx::PhotoBrowserPhotoRef> photos_of(const nlohmann::json& skin) {
    std::vector<lx::PhotoBrowserPhotoRef> photos;
    if (auto portrait = lx::Record::string(skin, "portrait"))
        photos.push_back(lx::PhotoBrowserPhoto::with_url(*portrait));
    if (const nlohmann::json* shots = lx::Record::array(skin, "screenshot")) {
        for (const auto& shot : *shots) {
            if (shot.is_string())
                photos.push_back(lx::PhotoBrowserPhoto::with_url(shot.get<std::string>()));
        }
    }
    return photos;
}

void present(lx::ViewController& opener, std::weak_ptr<lx::PhotoBrowserDelegate> delegate) {
    auto browser = lx::ViewController::make<lx::PhotoBrowser>(std::move(delegate));
    browser->set_back_button_image(WImageMgr::com_image("icon_white_left.png"));
    browser->set_current_page_index(0);
    opener.present(lx::ViewController::make<WBaseNavigationController>(browser), true);
}

}  // namespace WSkinBrowser

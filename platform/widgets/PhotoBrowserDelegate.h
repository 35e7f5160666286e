#pragma once

#include <cstddef>

#include "platform/widgets/PhotoBrowserPhoto.h"

namespace lx {

class PhotoBrowser;

// Where a PhotoBrowser gets its pictures. The browser asks when it loads its view and on
// reload_data; it holds its delegate weakly.
class PhotoBrowserDelegate {
public:
    virtual ~PhotoBrowserDelegate() = default;

    virtual std::size_t numberOfPhotosInPhotoBrowser(PhotoBrowser& browser) = 0;
    // Nothing for an index the delegate has no photo for; the page stays empty.
    virtual PhotoBrowserPhotoRef photoBrowser_photoAtIndex(PhotoBrowser& browser,
                                                           std::size_t index) = 0;
};

}  // namespace lx

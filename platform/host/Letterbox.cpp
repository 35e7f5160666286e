/*
 * Fits content into an area by one even scale, the smaller of the two axis ratios, and centres it:
 * a 375x667 screen in an 800x600 window scales by about 0.9 to about 337x600, at x about 231.
 */
#include "platform/host/Letterbox.h"

#include <algorithm>

namespace lx {

Rect Letterbox::fit(Size content, Size area) {
    if (content.width <= 0 || content.height <= 0 || area.width <= 0 || area.height <= 0)
        return {};
    const double scale = std::min(area.width / content.width, area.height / content.height);
    const double width = content.width * scale;
    const double height = content.height * scale;
    return Rect((area.width - width) / 2, (area.height - height) / 2, width, height);
}

}  // namespace lx

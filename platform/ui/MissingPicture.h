#pragma once

#include <string_view>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Painter.h"

namespace lx {

// The look of a picture that will not come, drawn in its place: a pale box with a line round it
// and, in its middle, why (PictureDownloads::text), as large as the box's width lets it be, on
// two lines in a box too narrow for one at the smallest size (an avatar). A web page's box of a
// picture and an image view of one look alike, so a player reads them the same way.
class MissingPicture {
public:
    static void draw(Painter& painter, const Rect& box, std::string_view text);

    // The text's size in a box wide enough; a narrower box draws it smaller, down to kSmallest.
    static constexpr double kTextSize = 14;
    static constexpr double kSmallestTextSize = 8;
    static constexpr double kMargin = 4;
};

}  // namespace lx

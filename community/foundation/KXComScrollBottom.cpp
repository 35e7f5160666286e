/*
 * Compares a scroll view's offset and content height with its visible height to tell when a list's
 * end shows or is pulled up.
 */
#include "community/foundation/KXComScrollBottom.h"

#include "platform/ui/ScrollView.h"

namespace KXComScrollBottom {

bool isBeginScrollBottom(const lx::ScrollView& scroll) {
    const double y = scroll.content_offset().y;
    const double h = scroll.content_size().height;
    return y > 0 && h > scroll.frame().height() && h - y < scroll.bounds().height();
}

bool isScrollToBottom(const lx::ScrollView& scroll, double distance) {
    const double y = scroll.content_offset().y;
    // E.g. H 1000, y 500, bounds 600, distance 60: 500 < 540, so true.
    return y > 0 && scroll.content_size().height - y < scroll.bounds().height() - distance;
}

}  // namespace KXComScrollBottom

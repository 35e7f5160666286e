/*
 * Stores a picture's demand level and, only when it changes, lets the body budget and the link
 * re-examine their waiters.
 */
#include "platform/widgets/PictureDemand.h"

#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/PictureLink.h"

namespace lx {

void PictureDemand::set_level(Level level) {
    if (level_.exchange(level) != level) {
        PictureDownloads::body_budget().demand_changed();
        PictureLink::shared().demand_changed();
    }
}

}  // namespace lx

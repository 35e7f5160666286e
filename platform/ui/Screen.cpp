/*
 * Returns the current device's screen size, as zero-origin bounds, and scale.
 */
#include "platform/ui/Screen.h"

#include "platform/ui/Device.h"

namespace lx {

Rect Screen::bounds() {
    return Rect({0, 0}, Device::current().screen_size());
}

double Screen::scale() {
    return Device::current().scale();
}

}  // namespace lx

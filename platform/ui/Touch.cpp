/*
 * Converts the touch's window location into the given view's bounds coordinates.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace lx {

Point Touch::location_in(const View& target) const {
    return target.convert_from(window_location, nullptr);
}

}  // namespace lx

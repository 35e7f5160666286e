/*
 * In builds that check the thread rule, each tie is passed on to the surface's record; a check
 * that holds no record does nothing.
 */
#include "platform/graphics/OwnerCheck.h"

namespace lx {

#if LINGXI_PICTURE_OWNERS
void OwnerCheck::tie(cairo_surface_t* derived, cairo_surface_t* surface, Place where) const {
    if (owner_)
        owner_->tie(derived, surface, where);
}

void OwnerCheck::tie(cairo_pattern_t* derived, cairo_surface_t* surface, Place where) const {
    if (owner_)
        owner_->tie(derived, surface, where);
}
#endif

}  // namespace lx

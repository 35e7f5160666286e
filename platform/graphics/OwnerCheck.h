#pragma once

#include "platform/graphics/PictureOwner.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace lx {

// The owner check of one cairo surface, held by the types that hand the surface out (Image,
// ImageSurface, Painter). In the builds that check the thread rule (LINGXI_PICTURE_OWNERS) it
// holds the surface's record (PictureOwner), and each call is the calling thread's use of the
// surface at the caller's place, checked against the thread that holds it; in the others it
// holds nothing and every call is empty. Copies check the same surface. It sees these calls
// only: what a thread does afterwards with a surface, context or pattern it was handed is out
// of its sight (docs/threads.md).
class OwnerCheck {
public:
    // Where a use was made: the caller's place in the builds that check, nothing in the others,
    // so that the types holding a check take it as a default argument at no cost there.
#if LINGXI_PICTURE_OWNERS
    using Place = CodePlace;
#else
    struct Place {};
#endif

    OwnerCheck() = default;
#if LINGXI_PICTURE_OWNERS
    // The record of `surface`, made on first ask; none for a surface in an error state.
    explicit OwnerCheck(cairo_surface_t* surface) : owner_(PictureOwner::of(surface)) {}

    // Whether the surface has a record to check against.
    bool checks() const {
        return owner_ != nullptr;
    }
    // The calling thread uses the surface (PictureOwner::use).
    void use(Place where = {}) const {
        if (owner_)
            owner_->use(where);
    }
    // The calling thread lets another thread have the surface (PictureOwner::hand_over).
    void hand_over(Place where = {}) const {
        if (owner_)
            owner_->hand_over(where);
    }
    // `derived`, made by the calling thread from `surface` (the one checked), keeps the surface
    // in that thread's use as long as it lives (PictureOwner::tie).
    void tie(cairo_surface_t* derived, cairo_surface_t* surface, Place where) const;
    void tie(cairo_pattern_t* derived, cairo_surface_t* surface, Place where) const;
#else
    explicit OwnerCheck(cairo_surface_t*) {}

    bool checks() const {
        return false;
    }
    void use(Place = {}) const {}
    void hand_over(Place = {}) const {}
    void tie(cairo_surface_t*, cairo_surface_t*, Place) const {}
    void tie(cairo_pattern_t*, cairo_surface_t*, Place) const {}
#endif

private:
#if LINGXI_PICTURE_OWNERS
    // Lives as long as the surface, as its user data.
    PictureOwner* owner_ = nullptr;
#endif
};

}  // namespace lx

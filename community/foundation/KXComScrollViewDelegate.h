#pragma once

#include "platform/graphics/Geometry.h"

namespace lx {
class ScrollView;
}

// Scroll reports of the community lists. Every operation is optional: the empty default is a
// delegate that does not answer it.
class KXComScrollViewDelegate {
public:
    virtual ~KXComScrollViewDelegate() = default;

    // Every scroll movement while no server request runs; the point is where the previous drag
    // or deceleration ended.
    virtual void customScrollViewDidScroll_lastPosition(lx::ScrollView&, lx::Point) {}
    // A deceleration ended; the point is the current offset.
    virtual void customScrollViewDidEnd_lastPosition(lx::ScrollView&, lx::Point) {}
    // A drag ended; the point is where the previous drag or deceleration ended.
    virtual void customScrollViewEndDrag_lastPosition(lx::ScrollView&, lx::Point) {}
};

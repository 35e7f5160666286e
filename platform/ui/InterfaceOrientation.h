#pragma once

namespace lx {

// How the interface stands on the screen, and sets of those (one bit each), as a controller
// names the ones it takes. The host never rotates: a window stays in portrait whatever its
// controllers answer.
enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1 << 0,
    InterfaceOrientationMaskPortraitUpsideDown = 1 << 1,
    InterfaceOrientationMaskLandscapeLeft = 1 << 2,
    InterfaceOrientationMaskLandscapeRight = 1 << 3,
};

}  // namespace lx

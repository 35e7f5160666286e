#pragma once

#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace lx::test {

// The pictures phones, cameras and web pages ordinarily make, written in the test with the same
// libraries they use (turbojpeg, libpng) so that no megabytes of fixtures are kept: each shows
// ExifJpeg's four coloured quarters where it stands upright.
class TestPhotos {
public:
    TestPhotos() = delete;

    // A bitmap of `width` x `height` showing the quarters.
    static ImageRef quarters(int width, int height);
    // A bitmap of `width` x `height` whose colour says where each pixel stands: red rises from
    // left to right and green from top to bottom, each from 0 to 1 across the picture (blue a
    // half), so that any part of it, cut or shrunk, shows which part it is.
    static ImageRef ramps(int width, int height);
    // The colour `ramps` has at a point of the picture, in its pixels.
    static Color ramps_at(PixelSize whole, double x, double y);
    // `picture` as a JPEG at `subsampling` (TJSAMP_*), progressive or baseline.
    static std::string jpeg(const Image& picture, int subsampling, bool progressive);
    // `picture` as an Adobe CMYK JPEG (YCCK, the inks stored inverted), as Photoshop writes.
    static std::string cmyk_jpeg(const Image& picture);
    // `picture` as an 8-bit RGB PNG, interlaced (Adam7) or not.
    static std::string png(const Image& picture, bool interlaced = false);

    struct Photo {
        std::string name;
        std::string bytes;
        // Its size shown upright.
        PixelSize upright;
    };
    // The ordinary pictures that must show everywhere: a phone's 4032 x 3024 progressive photo
    // (4:2:0), a 3000 x 2000 progressive one at 4:4:4, a 4032 x 3024 PNG, a 4K screenshot, a
    // long guide picture of 1080 x 12000, a camera's 4032 x 3024 photo at 4:2:2 made
    // progressive, a CMYK JPEG of 1200 x 750, and a portrait phone photo stored 4032 x 3024
    // with Exif orientation 6. Made once, on first use.
    static const std::vector<Photo>& ordinary();
};

}  // namespace lx::test

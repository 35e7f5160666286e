#pragma once

#include <string>

namespace lx::test {

// Pictures small on disk and huge decoded, as anyone who can name a picture can send: a PNG of
// `width` x `height` grey pixels, all black (deflate packs a megabyte of zeros into a kilobyte,
// so 8192 x 8192 is about 64 KB for 256 MiB of pixels), and a baseline JPEG of one grey
// component, every block flat (two bits a block: 8192 x 8192 in 128 KB). Both decode whole.
struct PictureBomb {
    static std::string png(int width, int height);
    static std::string jpeg(int width, int height);
};

}  // namespace lx::test

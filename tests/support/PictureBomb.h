#pragma once

#include <string>

namespace lx::test {

// Pictures small on disk and huge decoded, as anyone who can name a picture can send: a PNG of
// `width` x `height` grey pixels, all black (deflate packs a megabyte of zeros into a kilobyte,
// so 8192 x 8192 is about 64 KB for 256 MiB of pixels), and a baseline JPEG of one grey
// component, every block flat (two bits a block: 8192 x 8192 in 128 KB). Both decode whole.
struct PictureBomb {
    static std::string png(int width, int height);
    // A PNG of one black pixel carrying `chunks` compressed chunks of `type` (zTXt, iTXt or
    // iCCP) before its pixels, each inflating to `inflated_bytes` of zeros: 640 of 8 MB fit in
    // 5 MB, and a decoder that inflates them spends minutes before the one pixel.
    static std::string png_with_compressed_chunks(const char* type, int chunks, int inflated_bytes);
    static std::string jpeg(int width, int height);
};

}  // namespace lx::test

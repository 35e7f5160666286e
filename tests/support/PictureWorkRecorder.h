#pragma once

#include <optional>

#include "platform/graphics/Image.h"

namespace lx::test {

// Counts, by thread, the two dear steps of a picture's way to the server: decoding a JPEG's
// pixels (libjpeg's jpeg_start_decompress) and encoding pixels as PNG (cairo's PNG stream), and
// notes the size libjpeg decodes each JPEG at. Linking this file puts a counting
// jpeg_start_decompress and cairo_surface_write_to_png_stream in front of the libraries' own for
// the whole test program; they still do the work.
class PictureWorkRecorder {
public:
    struct Counts {
        int on_main_thread = 0;
        int elsewhere = 0;
    };

    static Counts jpeg_decodes();
    static Counts png_encodes();
    // The size libjpeg last started decoding a JPEG at on the calling thread, shrunk in its
    // inverse DCT as it was asked; nothing when it started none since the last reset.
    static std::optional<PixelSize> last_jpeg_decode_size();
    // Forgets the counts so far.
    static void reset();
};

}  // namespace lx::test

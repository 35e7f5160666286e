#pragma once

namespace lx::test {

// Counts, by thread, the two dear steps of a picture's way to the server: decoding a JPEG's
// pixels (turbojpeg's tjDecompress2) and encoding pixels as PNG (cairo's PNG stream). Linking
// this file puts a counting tjDecompress2 and cairo_surface_write_to_png_stream in front of the
// libraries' own for the whole test program; they still do the work.
class PictureWorkRecorder {
public:
    struct Counts {
        int on_main_thread = 0;
        int elsewhere = 0;
    };

    static Counts jpeg_decodes();
    static Counts png_encodes();
    // Forgets the counts so far.
    static void reset();
};

}  // namespace lx::test

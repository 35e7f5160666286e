#include "tests/support/PictureWorkRecorder.h"

#include <dlfcn.h>

#include <atomic>

#include <cairo.h>
#include <turbojpeg.h>

#include "platform/dispatch/RunLoop.h"

namespace lx::test {
namespace {

struct Tally {
    std::atomic<int> on_main_thread{0};
    std::atomic<int> elsewhere{0};

    void note() { ++(RunLoop::main().is_loop_thread() ? on_main_thread : elsewhere); }
    PictureWorkRecorder::Counts counts() const { return {on_main_thread, elsewhere}; }
    void reset() {
        on_main_thread = 0;
        elsewhere = 0;
    }
};

// Never destroyed: a worker may still decode while the program exits.
Tally& decode_tally() {
    static auto* tally = new Tally;
    return *tally;
}

Tally& encode_tally() {
    static auto* tally = new Tally;
    return *tally;
}

// The library's own definition, behind this program's.
template <typename Function>
Function* next_definition(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

PictureWorkRecorder::Counts PictureWorkRecorder::jpeg_decodes() {
    return decode_tally().counts();
}

PictureWorkRecorder::Counts PictureWorkRecorder::png_encodes() {
    return encode_tally().counts();
}

void PictureWorkRecorder::reset() {
    decode_tally().reset();
    encode_tally().reset();
}

}  // namespace lx::test

extern "C" int tjDecompress2(tjhandle handle,
                             const unsigned char* jpeg_buf,
                             unsigned long jpeg_size,
                             unsigned char* dst_buf,
                             int width,
                             int pitch,
                             int height,
                             int pixel_format,
                             int flags) {
    static auto* const library =
        lx::test::next_definition<decltype(tjDecompress2)>("tjDecompress2");
    lx::test::decode_tally().note();
    return library(handle, jpeg_buf, jpeg_size, dst_buf, width, pitch, height, pixel_format, flags);
}

extern "C" cairo_status_t cairo_surface_write_to_png_stream(cairo_surface_t* surface,
                                                            cairo_write_func_t write_func,
                                                            void* closure) {
    static auto* const library =
        lx::test::next_definition<decltype(cairo_surface_write_to_png_stream)>(
            "cairo_surface_write_to_png_stream");
    lx::test::encode_tally().note();
    return library(surface, write_func, closure);
}

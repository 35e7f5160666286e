/*
 * Puts counting definitions of libjpeg's jpeg_start_decompress and cairo's
 * cairo_surface_write_to_png_stream in front of the libraries' own, and forwards each call to the
 * library's definition found with dlsym(RTLD_NEXT). Each call is sorted by whether it ran on the
 * main run loop's thread, into one of two process-wide tallies of atomic counters that any thread
 * may bump. The decode wrapper also stores, per thread, the output size libjpeg settled on. The
 * static PictureWorkRecorder methods read those tallies and the caller's last size. Its reset
 * zeroes both tallies but clears only the calling thread's size.
 */
#include "tests/support/PictureWorkRecorder.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>

#include <cairo.h>
#include <jpeglib.h>

#include "platform/dispatch/RunLoop.h"

namespace lx::test {
namespace {

// Two atomic counters, so decodes on several workers can note themselves at once without a lock.
struct Tally {
    std::atomic<int> on_main_thread{0};
    std::atomic<int> elsewhere{0};

    // Asks the main run loop whether the caller is its thread to choose which counter to bump.
    void note() { ++(RunLoop::main().is_loop_thread() ? on_main_thread : elsewhere); }
    // Loads each atomic on its own, so counts read while workers run are two reads, not one
    // snapshot.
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

// Each thread's own: a test reads what its own decodes did, whatever other threads decode.
thread_local std::optional<PixelSize> last_decode_size;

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

std::optional<PixelSize> PictureWorkRecorder::last_jpeg_decode_size() {
    return last_decode_size;
}

void PictureWorkRecorder::reset() {
    decode_tally().reset();
    encode_tally().reset();
    last_decode_size.reset();
}

}  // namespace lx::test

// The library's definition is looked up once, on the first call; function-local static
// initialisation is thread-safe. The call is noted before forwarding, so a decode that fails to
// start still counts.
extern "C" boolean jpeg_start_decompress(j_decompress_ptr info) {
    static auto* const library =
        lx::test::next_definition<decltype(jpeg_start_decompress)>("jpeg_start_decompress");
    lx::test::decode_tally().note();
    const boolean started = library(info);
    // Read after the library call, because jpeg_start_decompress is what computes output_width and
    // output_height from the requested scale. For example, a 4032x3024 JPEG asked for 1/4 records
    // 1008x756.
    lx::test::last_decode_size =
        lx::PixelSize{static_cast<int>(info->output_width), static_cast<int>(info->output_height)};
    return started;
}

extern "C" cairo_status_t cairo_surface_write_to_png_stream(cairo_surface_t* surface,
                                                            cairo_write_func_t write_func,
                                                            void* closure) {
    static auto* const library =
        lx::test::next_definition<decltype(cairo_surface_write_to_png_stream)>(
            "cairo_surface_write_to_png_stream");
    // Counted before forwarding, whatever status cairo then returns.
    lx::test::encode_tally().note();
    return library(surface, write_func, closure);
}

#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace lx {

// A place in the code: by default, where the call taking it as an argument was made.
struct CodePlace {
    constexpr CodePlace(const char* file = __builtin_FILE(),
                        int line = __builtin_LINE(),
                        const char* function = __builtin_FUNCTION())
        : file(file), line(line), function(function) {}
    const char* file;
    int line;
    const char* function;
};

// The thread a picture's cairo surface belongs to, in the builds that check the thread rule
// (docs/threads.md, "What may cross a thread"; LINGXI_PICTURE_OWNERS: the debug and sanitizer
// builds). One record a surface, kept as its user data, so every Image over one surface shares
// it. A picture nobody has used belongs to the first thread that uses it (a decoded picture
// to the thread that first draws it), and stays that thread's until the thread hands it over
// or ends. A use from another thread meanwhile stops the process with a message naming both
// threads and their places: cairo promises nothing for one surface used by two threads, and
// the heap it corrupts shows far from the fault, if at all.
class PictureOwner {
public:
    // The record of `surface`, made on first ask; nothing for a surface in an error state.
    static PictureOwner* of(cairo_surface_t* surface);

    // The calling thread uses the surface at `where`.
    void use(const CodePlace& where);
    // The calling thread lets go of the surface: the next thread to use it takes it. Stops the
    // process when another thread holds it, or a pattern or subsurface of it is still alive.
    void hand_over(const CodePlace& where);
    // `derived`, made from `surface` (this record's) by the calling thread, keeps the surface
    // in that thread's use until cairo destroys it: cairo reads the surface through it
    // whenever it is drawn.
    void tie(cairo_surface_t* derived, cairo_surface_t* surface, const CodePlace& where);
    void tie(cairo_pattern_t* derived, cairo_surface_t* surface, const CodePlace& where);

    // Which thread, for the messages; ended once the thread has.
    struct Thread;

    PictureOwner() = default;
    PictureOwner(const PictureOwner&) = delete;
    PictureOwner& operator=(const PictureOwner&) = delete;

private:
    struct Tie;
    // The user data that keeps `derived` tied, or nothing when cairo refused to keep it.
    Tie* hold(cairo_surface_t* surface, const CodePlace& where);
    static void release(void* tie);
    // Whether the calling thread holds the surface now, taking it when nobody does.
    bool take_locked(const std::shared_ptr<Thread>& self, const CodePlace& where);
    [[noreturn]] void stop_locked(const char* what, const CodePlace& where);

#if LINGXI_TSAN
    // Written at every use, outside the lock: two threads using the surface with no hand-over
    // between them are reported by ThreadSanitizer with both stacks, as the race they are.
    unsigned uses_ = 0;
#endif
    std::mutex mutex_;
    std::shared_ptr<Thread> owner_;
    CodePlace last_use_;
    // Where the owner took the surface: its stack, as the addresses of its frames.
    std::array<void*, 24> taken_stack_{};
    int taken_depth_ = 0;
    int holds_ = 0;
    CodePlace held_at_;
};

}  // namespace lx

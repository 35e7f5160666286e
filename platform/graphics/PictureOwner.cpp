#include "platform/graphics/PictureOwner.h"

#include <cairo.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

// The sanitizers' runtime, when the program has one: it symbolises our frames with their
// files and lines.
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, size_t size)
    __attribute__((weak));
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace lx {

struct PictureOwner::Thread {
    pid_t tid = 0;
    std::array<char, 16> name{};
    std::atomic<bool> ended = false;
};

// What keeps a pattern or subsurface tied to the picture it was made from.
struct PictureOwner::Tie {
    PictureOwner* owner;
    // The picture's surface, kept until the tie goes: a subsurface lets go of its target
    // before cairo destroys its user data.
    cairo_surface_t* surface;
};

namespace {

const cairo_user_data_key_t kPictureOwnerKey{};
const cairo_user_data_key_t kPictureTieKey{};

// Marks the thread's record ended when the thread ends: what it held nobody uses any more.
class ThreadRecord {
public:
    ThreadRecord() : thread_(std::make_shared<PictureOwner::Thread>()) {
        thread_->tid = gettid();
        pthread_getname_np(pthread_self(), thread_->name.data(), thread_->name.size());
    }
    ~ThreadRecord() { thread_->ended = true; }
    ThreadRecord(const ThreadRecord&) = delete;
    ThreadRecord& operator=(const ThreadRecord&) = delete;

    const std::shared_ptr<PictureOwner::Thread>& thread() const { return thread_; }

private:
    std::shared_ptr<PictureOwner::Thread> thread_;
};

const std::shared_ptr<PictureOwner::Thread>& this_thread_record() {
    thread_local ThreadRecord record;
    return record.thread();
}

void print_thread(const char* role, const PictureOwner::Thread& thread) {
    std::fprintf(stderr, "  %s thread %d \"%s\"%s", role, static_cast<int>(thread.tid),
                 thread.name.data(), thread.tid == getpid() ? " (the main thread)" : "");
}

void print_place(const char* what, const CodePlace& place) {
    std::fprintf(stderr, "%s %s:%d (%s)", what, place.file ? place.file : "?", place.line,
                 place.function ? place.function : "?");
}

// The frames from `first` on, symbolised by the sanitizers' runtime when there is one.
void print_frames(void* const* frames, int first, int depth) {
    for (int i = first; i < depth; ++i) {
        char line[1024] = "";
        if (__sanitizer_symbolize_pc)
            __sanitizer_symbolize_pc(frames[i], "%p %F %L", line, sizeof line);
        if (line[0])
            std::fprintf(stderr, "    #%d %s\n", i - first, line);
        else
            backtrace_symbols_fd(&frames[i], 1, 2);
    }
}

// The frames of a stack taken in take_locked that are the record's own: take_locked, use, and
// the sanitizers' interceptor of backtrace where there is one.
int own_frames() {
    return __sanitizer_print_stack_trace ? 3 : 2;
}

void print_this_stack() {
    if (__sanitizer_print_stack_trace) {
        __sanitizer_print_stack_trace();
        return;
    }
    void* frames[32];
    print_frames(frames, 0, backtrace(frames, 32));
}

}  // namespace

PictureOwner* PictureOwner::of(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    if (void* found = cairo_surface_get_user_data(surface, &kPictureOwnerKey))
        return static_cast<PictureOwner*>(found);
    auto* made = new PictureOwner;
    auto destroy = [](void* owner) { delete static_cast<PictureOwner*>(owner); };
    if (cairo_surface_set_user_data(surface, &kPictureOwnerKey, made, destroy) !=
        CAIRO_STATUS_SUCCESS) {
        delete made;
        return nullptr;
    }
    return made;
}

void PictureOwner::use(const CodePlace& where) {
#if LINGXI_TSAN
    ++uses_;
#endif
    const auto& self = this_thread_record();
    std::lock_guard lock(mutex_);
    if (!take_locked(self, where))
        stop_locked(" uses it at", where);
    last_use_ = where;
}

void PictureOwner::hand_over(const CodePlace& where) {
    const auto& self = this_thread_record();
    std::lock_guard lock(mutex_);
    if (!owner_)
        return;
    if (owner_ != self && !owner_->ended)
        stop_locked(" hands it over at", where);
    if (holds_ > 0) {
        std::fputs(
            "Image: a picture handed over while a pattern or subsurface made from it is "
            "still in use\n",
            stderr);
        print_place("  handed over at", where);
        print_place("\n  the pattern or subsurface was made at", held_at_);
        std::fputc('\n', stderr);
        std::abort();
    }
    owner_.reset();
}

bool PictureOwner::take_locked(const std::shared_ptr<Thread>& self, const CodePlace& where) {
    if (owner_ == self)
        return true;
    if (owner_ && !owner_->ended)
        return false;
    owner_ = self;
    last_use_ = where;
    taken_depth_ = backtrace(taken_stack_.data(), static_cast<int>(taken_stack_.size()));
    return true;
}

PictureOwner::Tie* PictureOwner::hold(cairo_surface_t* surface, const CodePlace& where) {
    use(where);
    std::lock_guard lock(mutex_);
    ++holds_;
    held_at_ = where;
    return new Tie{this, cairo_surface_reference(surface)};
}

void PictureOwner::release(void* data) {
    auto* tie = static_cast<Tie*>(data);
    PictureOwner& owner = *tie->owner;
#if LINGXI_TSAN
    // The end of a use that lasted as long as the pattern or subsurface.
    ++owner.uses_;
#endif
    {
        std::lock_guard lock(owner.mutex_);
        --owner.holds_;
    }
    cairo_surface_destroy(tie->surface);
    delete tie;
}

void PictureOwner::tie(cairo_surface_t* derived, cairo_surface_t* surface, const CodePlace& where) {
    Tie* tie = hold(surface, where);
    if (cairo_surface_set_user_data(derived, &kPictureTieKey, tie, &PictureOwner::release) !=
        CAIRO_STATUS_SUCCESS)
        release(tie);
}

void PictureOwner::tie(cairo_pattern_t* derived, cairo_surface_t* surface, const CodePlace& where) {
    Tie* tie = hold(surface, where);
    if (cairo_pattern_set_user_data(derived, &kPictureTieKey, tie, &PictureOwner::release) !=
        CAIRO_STATUS_SUCCESS)
        release(tie);
}

void PictureOwner::stop_locked(const char* what, const CodePlace& where) {
    // One message, whole: another thread stopping at the same time waits here for the end.
    static std::mutex reporting;
    reporting.lock();
    std::fputs(
        "Image: a picture used by two threads without a hand-over (docs/threads.md, "
        "\"What may cross a thread\")\n",
        stderr);
    print_thread("the", *this_thread_record());
    print_place(what, where);
    std::fputc('\n', stderr);
    print_thread("it belongs to", *owner_);
    print_place(", which last used it at", last_use_);
    std::fputs(" and took it at:\n", stderr);
    // From the call of Image::surface (or of part_surface or pattern) that took it.
    print_frames(taken_stack_.data(), own_frames(), taken_depth_);
    std::fputs("  the other thread's stack:\n", stderr);
    print_this_stack();
    std::fflush(stderr);
    std::abort();
}

}  // namespace lx

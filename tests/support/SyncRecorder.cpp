#include "tests/support/SyncRecorder.h"

#include <mutex>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::mutex& recorder_mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<std::filesystem::path>& recorded() {
    static auto* paths = new std::vector<std::filesystem::path>;
    return *paths;
}

std::filesystem::path path_of_descriptor(int fd) {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    return ec ? std::filesystem::path() : path;
}

}  // namespace

// Stands in for the C library's fsync in the test program: notes the path, then flushes.
extern "C" int fsync(int fd) {
    {
        std::lock_guard lock(recorder_mutex());
        recorded().push_back(path_of_descriptor(fd));
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

std::vector<std::filesystem::path> SyncRecorder::synced_paths() {
    std::lock_guard lock(recorder_mutex());
    return recorded();
}

void SyncRecorder::reset() {
    std::lock_guard lock(recorder_mutex());
    recorded().clear();
}

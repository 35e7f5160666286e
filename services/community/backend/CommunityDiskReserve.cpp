#include "services/community/backend/CommunityDiskReserve.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another program may have left anything at the reserve's name. A link, symbolic or hard, must
// not turn the reserve into a write to a file elsewhere, and a FIFO must not hold the store's
// opening: it holds the store's lock. So the entry is opened as it stands, without waiting, and
// kept only when it is a regular file with no other name.
int open_regular(const char* path) {
    const int fd = ::open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1)
        return fd;
    ::close(fd);
    return -1;
}

int create_regular(const char* path) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

bool CommunityDiskReserve::hold() {
    if (held_)
        return true;
    int fd = open_regular(path_.c_str());
    if (fd < 0) {
        // The entry goes, never what it leads to. unlink refuses a folder, which stays: the
        // store goes on without a reserve.
        ::unlink(path_.c_str());
        fd = create_regular(path_.c_str());
    }
    if (fd < 0)
        return false;
    // Allocated, not merely sized: a sparse file would free nothing when it goes.
    held_ = ::posix_fallocate(fd, 0, bytes_) == 0;
    ::close(fd);
    if (!held_)
        ::unlink(path_.c_str());
    return held_;
}

bool CommunityDiskReserve::release() {
    held_ = false;
    return ::unlink(path_.c_str()) == 0;
}

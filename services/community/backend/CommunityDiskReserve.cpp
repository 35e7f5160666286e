#include "services/community/backend/CommunityDiskReserve.h"

#include <fcntl.h>
#include <unistd.h>

bool CommunityDiskReserve::hold() {
    if (held_)
        return true;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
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

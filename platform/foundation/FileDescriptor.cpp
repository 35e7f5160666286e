/*
 * Closes the owned descriptor on destruction unless release has already set it to -1.
 */
#include "platform/foundation/FileDescriptor.h"

#include <unistd.h>

#include <utility>

namespace lx {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

int FileDescriptor::release() {
    return std::exchange(fd_, -1);
}

}  // namespace lx

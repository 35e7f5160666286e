#include "services/community/backend/CommunityDiskReserve.h"

#include <fcntl.h>

#include "platform/foundation/FileSystem.h"

namespace {

// Another program may have left anything at the reserve's name. A link, symbolic or hard, must
// not turn the reserve into a write to a file elsewhere, and a FIFO must not hold the store's
// opening: it holds the store's lock. So only a file of the reserve's own is kept.
lx::FileDescriptor open_regular(const std::filesystem::path& path) {
    return lx::FileSystem::open_own_file(path, O_WRONLY, 0600);
}

lx::FileDescriptor create_regular(const std::filesystem::path& path) {
    return lx::FileSystem::open_own_file(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
}

}  // namespace

bool CommunityDiskReserve::hold() {
    if (held_)
        return true;
    const lx::FileDescriptor file = open_or_make();
    if (!file)
        return false;
    // Allocated, not merely sized: a sparse file would free nothing when it goes.
    held_ = ::posix_fallocate(file.get(), 0, bytes_) == 0;
    if (!held_)
        remove_entry();
    return held_;
}

bool CommunityDiskReserve::release() {
    held_ = false;
    const lx::Folder folder = store_folder();
    const std::string name = path_.filename().string();
    return folder.status(name) && folder.remove_file(name);
}

lx::FileDescriptor CommunityDiskReserve::open_or_make() const {
    if (auto file = open_regular(path_))
        return file;
    // The entry goes, never what it leads to. A folder is not removed as a file: it stays, and
    // the store goes on without a reserve.
    remove_entry();
    return create_regular(path_);
}

lx::Folder CommunityDiskReserve::store_folder() const {
    // The store's folder is where the store is, whatever link leads there (CommunityStoreFiles):
    // its place is found first, and the entry removed from that folder alone.
    std::error_code error;
    const auto folder = std::filesystem::canonical(path_.parent_path(), error);
    return error ? lx::Folder() : lx::Folder::open(folder);
}

void CommunityDiskReserve::remove_entry() const {
    store_folder().remove_file(path_.filename().string());
}

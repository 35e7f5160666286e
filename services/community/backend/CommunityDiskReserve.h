#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/Folder.h"

// Room on the disk kept for the one write the embedded backend must not refuse for want of
// space: a logout. The client forgets its token as it sends one and never reads the answer, so
// a logout refused on a full disk would leave the session alive with nothing to end it again,
// and one ended only in memory would come back after a restart.
//
// The room is a file of zeros beside the store, allocated on the disk. Deleting it frees that
// much for the logout's transaction to commit in; it is made again by the next write that finds
// room. Not thread-safe: the backend's store lock guards it.
class CommunityDiskReserve {
public:
    CommunityDiskReserve(std::filesystem::path path, int64_t bytes)
        : path_(std::move(path)), bytes_(bytes) {}

    // Makes the file unless this reserve holds it already; false when the disk has no room for
    // it (nothing of it is left then). A regular file at the name is used; a link (symbolic, or
    // hard: a file with another name too), FIFO, device node or file it cannot write is replaced
    // by a new file (a link's target is never touched), and a folder is left alone, holding
    // nothing.
    bool hold();
    // Deletes the file, freeing its room; false when there was none to free.
    bool release();

private:
    // The reserve's own file at its name, made when anything else stands there.
    lx::FileDescriptor open_or_make() const;
    // The folder the store is in, opened where it is; the reserve's entry is removed there.
    lx::Folder store_folder() const;
    void remove_entry() const;

    const std::filesystem::path path_;
    const int64_t bytes_;
    bool held_ = false;
};

/*
 * Each request is made relative to an open folder descriptor through the *at calls, so it reaches
 * entries of that folder alone. open and folder get descriptors with O_NOFOLLOW and O_DIRECTORY,
 * so a link or non-folder at the last element gives an empty Folder. Each name passes
 * is_entry_name first, so no request walks through or above the folder. names, status and the
 * removals answer empty, nothing or false on an empty Folder.
 */
#include "platform/foundation/Folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lx {

namespace {

// O_NOFOLLOW fails when the last element is a symbolic link, O_DIRECTORY when it is no folder, and
// O_CLOEXEC keeps the descriptor from programs this process runs.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One entry of the folder itself: never a path through it, never the folder or its parent.
bool is_entry_name(std::string_view name) {
    // A '/' would let an *at call walk into another folder and ".." into the parent; a NUL would
    // cut the C string short, so "a\0b" would reach "a".
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

Folder Folder::open(const std::filesystem::path& path) {
    // An empty path opens the current folder.
    return Folder(FileDescriptor(::open(path.empty() ? "." : path.c_str(), kFolderFlags)));
}

std::vector<std::string> Folder::names() const {
    std::vector<std::string> names;
    // A listing of its own: the folder's descriptor keeps its place for the next listing.
    const int listed = fd_ ? ::openat(fd_.get(), ".", kFolderFlags) : -1;
    // On success fdopendir owns `listed` and closedir closes it; on failure it is closed by hand
    // below.
    DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (is_entry_name(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    // readdir gives the file system's order, which differs between runs and file systems.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<struct stat> Folder::status(std::string_view name) const {
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW gives a link's own status, not its target's.
    if (!fd_ || !is_entry_name(name) ||
        ::fstatat(fd_.get(), std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

Folder Folder::folder(std::string_view name) const {
    if (!fd_ || !is_entry_name(name))
        return {};
    return Folder(FileDescriptor(::openat(fd_.get(), std::string(name).c_str(), kFolderFlags)));
}

bool Folder::remove_file(std::string_view name) const {
    return remove(name, 0);
}

bool Folder::remove_folder(std::string_view name) const {
    return remove(name, AT_REMOVEDIR);
}

bool Folder::remove(std::string_view name, int flags) const {
    if (!fd_ || !is_entry_name(name))
        return false;
    // errno is read only when unlinkat failed; an entry already gone counts as removed, so
    // removing one twice answers true both times.
    return ::unlinkat(fd_.get(), std::string(name).c_str(), flags) == 0 || errno == ENOENT;
}

}  // namespace lx

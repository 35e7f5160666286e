#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/FileDescriptor.h"

namespace lx {

// A folder opened as it stands at its name: a link at that name is not followed (the links on
// the way to it are, as the home's own place may be one). Every removal in the app home goes
// through one, so a removal reaches the entries of that folder alone: a link at the folder's
// name leads to a folder that is not the app's to empty, and a link among its entries goes as
// a link, never what it leads to.
class Folder {
public:
    // The folder at the path; none when nothing is there, a link is, or anything but a folder.
    static Folder open(const std::filesystem::path& path);

    Folder() = default;
    Folder(Folder&&) noexcept = default;
    Folder& operator=(Folder&&) = delete;

    explicit operator bool() const { return static_cast<bool>(fd_); }

    // The names of its entries, sorted; empty when it cannot be read.
    std::vector<std::string> names() const;
    // The entry's own status (a link's, not what it leads to); nothing when it cannot be read.
    std::optional<struct stat> status(std::string_view name) const;
    // The folder entry `name`, opened as open() opens one.
    Folder folder(std::string_view name) const;
    // Removes the entry `name` when it is no folder (a link goes as a link); true when no such
    // entry is there afterwards.
    bool remove_file(std::string_view name) const;
    // Removes the entry `name` when it is an empty folder; true when no such entry is there
    // afterwards.
    bool remove_folder(std::string_view name) const;

private:
    explicit Folder(FileDescriptor fd) : fd_(std::move(fd)) {}
    bool remove(std::string_view name, int flags) const;

    FileDescriptor fd_;
};

}  // namespace lx

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace lx {

// The folder the photo library reads ("Photos" under the app home), and the gate to what it
// reads there: regular files and folders whose real place is inside it. A link that leads out
// (to a picture elsewhere, to a system file, to /), a link that never ends, and FIFOs, devices
// and sockets are neither listed nor opened, so nothing from outside the folder can be picked
// into a post, and no open can block on a pipe.
class PhotosFolder {
public:
    enum class Kind { File, Folder };

    static std::filesystem::path root();

    // Where `path` really is (links followed) when that is a regular file or a folder, as
    // `kind` asks, strictly inside the root; nothing otherwise.
    static std::optional<std::filesystem::path> resolve(const std::filesystem::path& path,
                                                        Kind kind);

    // The bytes of a regular file inside the root (links followed as `resolve` does), checked
    // again once it is open, since the folder may change meanwhile; nothing when it is not such
    // a file, or is empty, or holds more than `max_bytes`.
    static std::optional<std::vector<std::uint8_t>> read(const std::filesystem::path& path,
                                                         std::uintmax_t max_bytes);
    // The first `bytes` bytes of such a file (all of a shorter one), through the same gate;
    // nothing when it is not such a file, or is empty.
    static std::optional<std::vector<std::uint8_t>> read_head(const std::filesystem::path& path,
                                                              std::size_t bytes);

private:
    enum class Part { Whole, Head };
    static std::optional<std::vector<std::uint8_t>> read_part(const std::filesystem::path& path,
                                                              std::uintmax_t limit,
                                                              Part part);
    static std::optional<std::filesystem::path> real_root();
    static bool inside(const std::filesystem::path& real, const std::filesystem::path& real_root);
};

}  // namespace lx

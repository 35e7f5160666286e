#include "platform/photos/PhotosFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileDescriptor.h"

namespace fs = std::filesystem;

namespace lx {

fs::path PhotosFolder::root() {
    return AppPaths::home() / "Photos";
}

std::optional<fs::path> PhotosFolder::real_root() {
    std::error_code error;
    auto real = fs::canonical(root(), error);
    if (error)
        return std::nullopt;
    return real;
}

bool PhotosFolder::inside(const fs::path& real, const fs::path& real_root) {
    // Component by component, so "Photos2" is not inside "Photos".
    auto [root_end, real_at] =
        std::mismatch(real_root.begin(), real_root.end(), real.begin(), real.end());
    return root_end == real_root.end() && real_at != real.end();
}

std::optional<fs::path> PhotosFolder::resolve(const fs::path& path, Kind kind) {
    const auto base = real_root();
    if (!base)
        return std::nullopt;
    std::error_code error;
    // A loop or a dangling link fails here.
    auto real = fs::canonical(path, error);
    if (error || !inside(real, *base))
        return std::nullopt;
    const auto status = fs::symlink_status(real, error);
    if (error)
        return std::nullopt;
    const bool wanted = kind == Kind::File ? fs::is_regular_file(status) : fs::is_directory(status);
    if (!wanted)
        return std::nullopt;
    return real;
}

std::optional<std::vector<std::uint8_t>> PhotosFolder::read(const fs::path& path,
                                                            std::uintmax_t max_bytes) {
    return read_part(path, max_bytes, Part::Whole);
}

std::optional<std::vector<std::uint8_t>> PhotosFolder::read_head(const fs::path& path,
                                                                 std::size_t bytes) {
    return read_part(path, bytes, Part::Head);
}

std::optional<std::vector<std::uint8_t>> PhotosFolder::read_part(const fs::path& path,
                                                                 std::uintmax_t limit,
                                                                 Part part) {
    const auto base = real_root();
    const auto real = resolve(path, Kind::File);
    if (!base || !real)
        return std::nullopt;
    // Not following a link swapped in since, and not waiting on a pipe or a device.
    FileDescriptor file(
        ::open(real->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return std::nullopt;
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (part == Part::Whole && size > limit)
        return std::nullopt;
    // Where the opened file really is, whatever a folder on its way was turned into meanwhile.
    std::error_code error;
    const auto opened = fs::read_symlink("/proc/self/fd/" + std::to_string(file.get()), error);
    if (error || !inside(opened, *base))
        return std::nullopt;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(std::min(size, limit)));
    std::size_t filled = 0;
    while (filled < data.size()) {
        const auto got = ::read(file.get(), data.data() + filled, data.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    // A file cut short while it was read is read as far as it went.
    data.resize(filled);
    if (data.empty())
        return std::nullopt;
    return data;
}

}  // namespace lx

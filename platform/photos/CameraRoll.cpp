#include "platform/photos/CameraRoll.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/FileSystem.h"
#include "platform/graphics/PictureDecoder.h"
#include "platform/graphics/PngChunks.h"
#include "platform/photos/AssetsLibrary.h"

namespace lx {
namespace {

constexpr const char* kPng = ".png";
constexpr const char* kJpeg = ".jpg";

// Writes the bytes under the first number that no picture of the roll takes yet, of either
// kind: its path, or nothing when it could not be written.
std::optional<std::filesystem::path> write_new_file(std::string_view bytes, const char* kind) {
    const std::filesystem::path roll = AssetsLibrary::photos_dir();
    if (!FileSystem::create_directories(roll))
        return std::nullopt;
    // Choosing a free number and taking it happen under one lock, so two saves never share one.
    static std::mutex roll_mutex;
    std::lock_guard lock(roll_mutex);
    for (int n = 1; n < 1000000; ++n) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "IMG_%04d", n);
        if (FileSystem::exists(roll / (std::string(stem) + kPng)) ||
            FileSystem::exists(roll / (std::string(stem) + kJpeg)))
            continue;
        const std::filesystem::path target = roll / (std::string(stem) + kind);
        if (FileSystem::write_file_atomic(target, bytes))
            return target;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> CameraRoll::write(const Image& picture) {
    const auto png = picture.png_data();
    if (!png)
        return std::nullopt;
    return write_new_file(*png, kPng);
}

std::optional<std::filesystem::path> CameraRoll::write_body(std::span<const std::uint8_t> body) {
    if (!Image::pixel_size(body))
        return std::nullopt;
    return write_new_file(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()),
                          PngChunks::is_png(body) ? kPng : kJpeg);
}

bool CameraRoll::is_body_of(std::span<const std::uint8_t> body, const Image& shown) {
    const auto upright = PictureDecoder::upright_size(body);
    if (!upright)
        return false;
    // A picture shrunk as it decodes has whole pixels on each side: its size in points may
    // pass the body's by less than one of them.
    const double pixel = 1 / shown.scale();
    const Size size = shown.size();
    return std::abs(size.width - upright->width) <= pixel &&
           std::abs(size.height - upright->height) <= pixel;
}

}  // namespace lx

#include "platform/photos/CameraRoll.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/FileSystem.h"
#include "platform/graphics/JpegEncoder.h"
#include "platform/graphics/PictureDecoder.h"
#include "platform/graphics/PngChunks.h"
#include "platform/graphics/ShownPixels.h"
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

std::optional<std::filesystem::path> write_jpeg(const Image& picture) {
    const auto jpeg = JpegEncoder::encode(picture, CameraRoll::kJpegQuality);
    if (!jpeg)
        return std::nullopt;
    return write_new_file(
        std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()), kJpeg);
}

// Whether a whole decode of the body fits the decode budget: a picture anyone may open whole.
bool decodes_whole_within_budget(std::span<const std::uint8_t> body) {
    const auto whole = PictureDecoder::upright_size(body);
    if (!whole)
        return false;
    const auto cost = PictureDecoder::cost(body, ShownPixels{*whole});
    return cost && *cost <= PictureDecoder::kMaxDecodeBytes;
}

}  // namespace

std::optional<std::filesystem::path> CameraRoll::write(const Image& picture) {
    const auto png = picture.png_data();
    if (!png)
        return std::nullopt;
    return write_new_file(*png, kPng);
}

std::optional<std::filesystem::path> CameraRoll::write_body(std::span<const std::uint8_t> body,
                                                            PixelSize screen) {
    const bool png = PngChunks::is_png(body);
    if (decodes_whole_within_budget(body)) {
        // Decoded for the smallest view, every row or block of it is still read: the bytes are
        // known to make a picture before they go to the album as they are.
        if (!PictureDecoder::decode(body, ShownPixels{}))
            return std::nullopt;
        return write_new_file(
            std::string_view(reinterpret_cast<const char*>(body.data()), body.size()),
            png ? kPng : kJpeg);
    }
    const ImageRef shown = PictureDecoder::decode(body, ShownPixels{screen, PictureFit::Cover});
    if (!shown)
        return std::nullopt;
    return png ? write(*shown) : write_jpeg(*shown);
}

}  // namespace lx

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/graphics/Image.h"

namespace lx {

// Writes the pictures a player saves into the camera roll (AssetsLibrary::photos_dir()). Each
// takes the next free number (IMG_0001.png, IMG_0002.jpg, ...) and is written whole beside its
// place and renamed, so the album never lists half a file; saves running side by side never
// share a number. Blocks; any thread.
class CameraRoll {
public:
    CameraRoll() = delete;

    // The picture as a PNG file: its path, or nothing when it could not be written.
    static std::optional<std::filesystem::path> write(const Image& picture);
    // A picture kept as it came to the app (`body`, the bytes of its download): the bytes
    // themselves, in their own kind (a PNG as .png, a JPEG as .jpg), so the album holds the
    // picture's own pixels, Exif and all, whatever a decode of them would cost. Nothing for
    // bytes that are neither, or a write that failed.
    static std::optional<std::filesystem::path> write_body(std::span<const std::uint8_t> body);
    // Whether the body's header says it is a JPEG or PNG of `shown`, a picture decoded from
    // it: a decoded picture keeps its body's upright size in points, whatever pixels it keeps
    // (PictureDecoder), so the sizes agree within one of those pixels. A body another picture
    // took the place of, or one that is no picture, is not.
    static bool is_body_of(std::span<const std::uint8_t> body, const Image& shown);
};

}  // namespace lx

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/graphics/Geometry.h"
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
    // A picture kept as it came to the app (`body`, the bytes its cache stores): the bytes
    // themselves, once they are known to decode, when a whole decode of them fits the decode
    // budget, so the album holds the picture's own pixels in its own file; otherwise decoded
    // to cover the screen (`screen` pixels: a long picture keeps the screen's width) and written
    // in its own kind, a JPEG as a JPEG. Nothing for a body that does not decode, or a write
    // that failed.
    static std::optional<std::filesystem::path> write_body(std::span<const std::uint8_t> body,
                                                           PixelSize screen);

    // A JPEG copy at the screen's size keeps what a viewer can see of the picture.
    static constexpr int kJpegQuality = 92;
};

}  // namespace lx

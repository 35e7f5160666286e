#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace lx {

class Image;

// Encodes pictures as JPEG (libjpeg-turbo). Any thread.
class JpegEncoder {
public:
    JpegEncoder() = delete;

    // The JPEG encoding at a quality from 1 to 100 (transparency is dropped), or nothing when
    // the image has no bitmap or encoding fails.
    static std::optional<std::vector<std::uint8_t>> encode(const Image& image, int quality);
};

}  // namespace lx

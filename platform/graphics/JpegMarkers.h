#pragma once

#include <cstdint>

// The JPEG marker codes (the byte after 0xFF) that the header readers walk by.
namespace lx::jpeg_marker {

inline constexpr std::uint8_t start_of_image = 0xD8;
inline constexpr std::uint8_t end_of_image = 0xD9;
inline constexpr std::uint8_t start_of_scan = 0xDA;

// Markers that stand alone, without a length: restarts and the temporary marker.
constexpr bool has_no_length(std::uint8_t marker) {
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

}  // namespace lx::jpeg_marker

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/graphics/ExifOrientation.h"

// A photo's head as the library reads it for the Exif orientation: any bytes as the file's
// start, and the same bytes as the TIFF block of an Exif segment in front of a picture, so the
// directory reader is reached without the marker walk being guessed first. Every answer is one
// of the eight orientations; a head cut anywhere is read without reading past it.
namespace {

bool is_orientation(lx::ImageOrientation orientation) {
    const int value = static_cast<int>(orientation);
    return value >= 0 && value < 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    LX_FUZZ_CHECK(is_orientation(lx::ExifOrientation::read(bytes)));
    // A head cut short, as a file longer than the head is read.
    LX_FUZZ_CHECK(is_orientation(lx::ExifOrientation::read(bytes.first(size / 2))));

    const std::size_t tiff = std::min<std::size_t>(size, 0xFFFF - 2 - 6);
    const std::size_t length = tiff + 2 + 6;
    std::string jpeg = "\xFF\xD8\xFF\xE1";
    jpeg += static_cast<char>(length >> 8);
    jpeg += static_cast<char>(length & 0xFF);
    jpeg += std::string("Exif\0\0", 6);
    jpeg += lx::fuzz::as_text(data, tiff);
    jpeg += "\xFF\xDA";
    const auto* head = reinterpret_cast<const uint8_t*>(jpeg.data());
    LX_FUZZ_CHECK(is_orientation(lx::ExifOrientation::read({head, jpeg.size()})));
    return 0;
}

/*
 * Builds test JPEGs that carry an Exif Orientation tag. photo paints a small image in the stored
 * layout that the tag turns upright, encodes it, and splices in a minimal Exif APP1 segment.
 * segment writes a TIFF header and a one-entry directory in either byte order, with_orientation
 * inserts that segment after the first two bytes, and shown_at maps a stored pixel to its upright
 * position.
 */
#include "tests/support/ExifJpeg.h"

#include <gtest/gtest.h>

#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/JpegEncoder.h"

namespace lx::test {

namespace {

// Writes the low 16 bits in the chosen order: 0x0112 goes out as 01 12 big-endian and as 12 01
// little-endian.
void put_u16(std::string& out, int value, bool little_endian) {
    const char high = static_cast<char>((value >> 8) & 0xFF);
    const char low = static_cast<char>(value & 0xFF);
    out += little_endian ? low : high;
    out += little_endian ? high : low;
}

// Little-endian writes the low half first, each half itself little-endian, so 8 becomes 08 00 00
// 00. Big-endian gives 00 00 00 08.
void put_u32(std::string& out, long value, bool little_endian) {
    const int high = static_cast<int>((value >> 16) & 0xFFFF);
    const int low = static_cast<int>(value & 0xFFFF);
    put_u16(out, little_endian ? low : high, little_endian);
    put_u16(out, little_endian ? high : low, little_endian);
}

// Where the stored pixel (x, y) of a `width` x `height` bitmap shows in the upright picture,
// as the Exif standard defines each orientation.
void shown_at(int orientation, int width, int height, int& x, int& y) {
    // Copies are read, so each case still uses the original coordinates after x has been assigned.
    const int sx = x;
    const int sy = y;
    switch (orientation) {
        case 2:
            x = width - 1 - sx;
            break;
        case 3:
            x = width - 1 - sx;
            y = height - 1 - sy;
            break;
        case 4:
            y = height - 1 - sy;
            break;
        case 5:
            x = sy;
            y = sx;
            break;
        case 6:
            // For example, orientation 6 on a 32 x 64 store maps pixel (8, 16) to (63 - 16, 8) =
            // (47, 8), in the top right of the 64 x 32 upright picture.
            x = height - 1 - sy;
            y = sx;
            break;
        case 7:
            x = height - 1 - sy;
            y = width - 1 - sx;
            break;
        case 8:
            x = sy;
            y = width - 1 - sx;
            break;
        default:
            break;
    }
}

}  // namespace

Color ExifJpeg::quarter(bool right, bool bottom) {
    if (bottom)
        return right ? Color::rgb(1, 1, 0) : Color::blue();
    return right ? Color::green() : Color::red();
}

std::string ExifJpeg::segment(int orientation, bool little_endian) {
    std::string tiff = little_endian ? "II" : "MM";
    // 42 is the TIFF magic number that follows the byte-order mark.
    put_u16(tiff, 42, little_endian);
    put_u32(tiff, 8, little_endian);  // the first directory follows the header
    put_u16(tiff, 1, little_endian);  // one entry
    put_u16(tiff, 0x0112, little_endian);
    put_u16(tiff, 3, little_endian);  // SHORT
    put_u32(tiff, 1, little_endian);
    // A SHORT fits the entry's four-byte value field, so it is stored inline and padded with two
    // zero bytes.
    put_u16(tiff, orientation, little_endian);
    put_u16(tiff, 0, little_endian);
    put_u32(tiff, 0, little_endian);  // no next directory
    // The Exif identifier ends in two NUL bytes, hence the explicit length 6; a plain literal
    // would stop at the first NUL.
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    std::string out = "\xFF\xE1";
    // The APP1 length is big-endian whatever the TIFF order, and it counts its own two bytes but
    // not the marker: 26 TIFF bytes plus 6 give 32, so the length is 34.
    put_u16(out, static_cast<int>(body.size()) + 2, false);
    return out + body;
}

std::string ExifJpeg::with_orientation(const std::string& jpeg,
                                       int orientation,
                                       bool little_endian) {
    // The first two bytes are the JPEG start-of-image marker, and the segment goes right after
    // them.
    return jpeg.substr(0, 2) + segment(orientation, little_endian) + jpeg.substr(2);
}

std::string ExifJpeg::photo(int orientation, bool little_endian) {
    // Orientations 5 to 8 swap the axes, so the stored bitmap is 32 x 64.
    const bool turned = orientation >= 5;
    const int width = turned ? kHeight : kWidth;
    const int height = turned ? kWidth : kHeight;
    ImageSurface surface({static_cast<double>(width), static_cast<double>(height)}, 1);
    // Each stored quarter shows as one upright quarter: painted with that one's colour.
    for (int qx = 0; qx < 2; ++qx) {
        for (int qy = 0; qy < 2; ++qy) {
            // The centre of each stored quarter is mapped to the upright picture, and the colour
            // of the upright quarter it lands in paints the whole stored quarter. For orientation
            // 3, the stored top-left centre (16, 8) shows at (47, 23), so that quarter is painted
            // yellow.
            int x = qx * width / 2 + width / 4;
            int y = qy * height / 2 + height / 4;
            shown_at(orientation, width, height, x, y);
            surface.painter().fill_rect(
                Rect(qx * width / 2, qy * height / 2, width / 2, height / 2),
                quarter(x >= kWidth / 2, y >= kHeight / 2));
        }
    }
    const auto jpeg = JpegEncoder::encode(*surface.image(), 95);
    EXPECT_TRUE(jpeg);
    // A failed encode is recorded as a test failure.
    return with_orientation(jpeg ? std::string(jpeg->begin(), jpeg->end()) : std::string(),
                            orientation, little_endian);
}

}  // namespace lx::test

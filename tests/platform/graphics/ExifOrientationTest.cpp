#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/ExifOrientation.h"
#include "tests/support/ExifJpeg.h"

namespace lx::test {
namespace {

ImageOrientation read(const std::string& bytes) {
    return ExifOrientation::read(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

const std::string start = "\xFF\xD8";

// A segment of `marker` holding `body`.
std::string segment(char marker, const std::string& body) {
    const std::size_t length = body.size() + 2;
    return std::string{'\xFF', marker, static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           body;
}

TEST(ExifOrientationTest, EachTagValueNamesItsOrientationInEitherByteOrder) {
    for (int value = 1; value <= 8; ++value) {
        for (bool little_endian : {false, true}) {
            EXPECT_EQ(read(start + ExifJpeg::segment(value, little_endian)),
                      static_cast<ImageOrientation>(value - 1))
                << value << (little_endian ? " II" : " MM");
        }
    }
    EXPECT_EQ(read(start + ExifJpeg::segment(6)), ImageOrientation::Right);
    EXPECT_EQ(read(start + ExifJpeg::segment(8)), ImageOrientation::Left);
}

TEST(ExifOrientationTest, TheSegmentIsFoundAmongTheOthersBeforeTheScan) {
    const std::string jfif = segment('\xE0', std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    const std::string xmp = segment('\xE1', std::string("http://ns.adobe.com/xap/1.0/\0<x/>", 34));
    EXPECT_EQ(read(start + jfif + xmp + ExifJpeg::segment(3)), ImageOrientation::Down);
    // Fill bytes before a marker are allowed.
    EXPECT_EQ(read(start + "\xFF\xFF" + ExifJpeg::segment(3).substr(1)), ImageOrientation::Down);
    // Nothing is read past the first scan.
    const std::string scan = segment('\xDA', std::string("\x01\x01\x00\x00\x3F\x00", 6));
    EXPECT_EQ(read(start + scan + ExifJpeg::segment(6)), ImageOrientation::Up);
}

TEST(ExifOrientationTest, AnythingElseStandsAsItIsStored) {
    const std::string exif = ExifJpeg::segment(6);
    // The value's place in the big-endian segment: marker and length (4), "Exif\0\0" (6), the
    // header (8), the count (2), then tag, type and count (8).
    const std::size_t value_at = 4 + 6 + 8 + 2 + 8;
    auto with = [&](std::size_t at, const std::string& bytes, std::size_t at2 = 0,
                    const std::string& bytes2 = "") {
        std::string changed = exif;
        changed.replace(at, bytes.size(), bytes);
        changed.replace(at2, bytes2.size(), bytes2);
        return start + changed;
    };
    const std::string cases[] = {
        "",
        "\xFF",
        std::string("\x89PNG\r\n\x1A\n", 8),
        start,
        start + segment('\xE0', "JFIF"),
        with(value_at, std::string("\0\0", 2)),               // 0
        with(value_at, std::string("\0\x09", 2)),             // 9
        with(value_at - 6, std::string("\0\x02", 2)),         // the type ASCII
        with(4 + 6, "XX"),                                    // no byte order
        with(4 + 6 + 2, std::string("\0\x2B", 2)),            // not 42
        with(4 + 6 + 4, std::string("\x7F\xFF\xFF\xFF", 4)),  // the directory far past the end
        // 65,535 entries in a few bytes, none of them the tag.
        with(4 + 6 + 8, "\xFF\xFF", value_at - 8, std::string("\x01\x13", 2)),
        with(4, std::string("Exit\0\0", 6)),
        // Cut off before the tag's value.
        (start + exif).substr(0, 2 + value_at),
        // A stray byte where a marker should be.
        start + std::string(1, '\0') + exif,
        // A segment's length shorter than its length field.
        start + std::string("\xFF\xE0\x00\x01", 4) + exif,
    };
    for (const auto& bytes : cases)
        EXPECT_EQ(read(bytes), ImageOrientation::Up) << testing::PrintToString(bytes);
    // A segment cut off after the tag still tells it: a file's head is read, not all of it.
    EXPECT_EQ(read((start + exif).substr(0, 2 + value_at + 2)), ImageOrientation::Right);
}

}  // namespace
}  // namespace lx::test

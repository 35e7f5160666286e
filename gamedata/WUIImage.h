#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/graphics/Image.h"

// Reads an image file straight from one of the app's two image folders, without any named-image
// cache. Both answer nothing for a missing file, a file that is not an image, or a name that may
// not name a file.
class WUIImage {
public:
    WUIImage() = delete;

    // The file in a folder of the bundle's resources ("com_image", "assets/img").
    static lx::ImageRef initWithContentsOfFile_subPath(const std::string& name,
                                                       const std::string& sub_path);
    // The file in the downloaded game images folder (decode_downloaded).
    static lx::ImageRef initWithUpdateFile(const std::string& name);

    // A downloaded game image: its name comes from anyone's post, so it is decoded as every
    // outside picture is (PictureDecoder), within the shared budget and shrunk as far as it
    // still covers kMaxShownPixels a side. Its size in points is the file's at file_scale,
    // whatever the pixels kept. Nothing for bytes that are no picture or cost more than the
    // budget.
    static lx::ImageRef decode_downloaded(std::span<const std::uint8_t> bytes);

    // The scale the app's image files are drawn at: two pixels a point.
    static constexpr double file_scale = 2;
    // The most pixels a side a game image is drawn with: its views are icons of 60 points at
    // most, two pixels a point, with room to spare.
    static constexpr int kMaxShownPixels = 256;
};

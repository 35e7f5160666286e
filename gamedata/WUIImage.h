#pragma once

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
    // The file in the downloaded game images folder.
    static lx::ImageRef initWithUpdateFile(const std::string& name);

    // The scale the app's image files are drawn at: two pixels a point.
    static constexpr double file_scale = 2;
};

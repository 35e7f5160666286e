#pragma once

#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"

// Where the community screens take their texts, font and pictures from: the strings table
// "KXCommunityStrings" of the bundle, the community font scaled with the screen width, and the
// images of "KXComSDKResources.bundle/images". Main thread only.
class KXComResources {
public:
    KXComResources() = delete;

    static constexpr const char* fontName = "FZLanTingHei-L-GBK-M";

    // The table's text for the key, or the fallback when the table has none (or no table).
    static std::string string(const std::string& key, const std::string& fallback);

    // The community font at nominal size x screen width / 375; the system font of that scaled
    // size stands in while the named font is not installed.
    static lx::Font font(double nominal_size);

    // The picture "<name>.png" of the community image folder; nothing for a missing file or a
    // name that cannot name a file there. Decoded pictures are shared (2 MB of the most recent).
    static lx::ImageRef image(const std::string& name);

    // Fills the one "%@", "%d" or "%lu" of a table text with a value. The text is never handed to a
    // printf-style formatter, so a table entry with other % signs shows them as they stand.
    static std::string fill(const std::string& format, const std::string& value);
};

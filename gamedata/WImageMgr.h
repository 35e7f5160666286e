#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/graphics/Image.h"

// Finds the images the makers' screens draw: interface images of the bundle ("com_image"), and
// game images, built in ("assets/img") before downloaded. A game image found in neither folder
// is queued for download and shows on a later redraw. Found images are cached for the run (per
// app home); the caches may be used from any thread.
class WImageMgr {
public:
    WImageMgr() = delete;

    static lx::ImageRef com_image(const std::string& name);
    static lx::ImageRef asset_image(const std::string& name);

    static lx::ImageRef hero_image(const std::string& key);
    static lx::ImageRef item_image(const std::string& key);
    static lx::ImageRef rune_image(const std::string& key);
    static lx::ImageRef skill_image(const std::string& key);
    static lx::ImageRef skin_image(const std::string& key);

    // The two registration images stretch with 10-point caps; every other image as loaded.
    static lx::ImageRef resizealbe_withImageName(const lx::ImageRef& image,
                                                 const std::string& name);
};

#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/graphics/Image.h"

// Finds the images the makers' screens draw: interface images of the bundle ("com_image"), and
// game images, built in ("assets/img") before downloaded. A game image found in neither folder
// is queued for download and shows on a later redraw. Found images are cached for the run (per
// app home); the caches may be used from any thread.
//
// Lists of game icons decode on the icon worker instead of the main thread (load_asset_image):
// a row coming into view would otherwise decode a screen of JPEGs in the frame that shows it.
class WImageMgr {
public:
    WImageMgr() = delete;

    static lx::ImageRef com_image(const std::string& name);
    // Decodes on the calling thread when the image is not kept.
    static lx::ImageRef asset_image(const std::string& name);

    // The game image if it is decoded already (kept by the cache or by a view showing it);
    // never reads a file.
    static lx::ImageRef cached_asset_image(const std::string& name);
    // Hands the game image to `done` on the main thread, decoded on the icon worker (nothing
    // for an image in neither folder, which is queued for download as asset_image does). It
    // always comes through the main queue, so `done` never runs inside this call. Requests for
    // a name whose decode is under way share that decode.
    static void load_asset_image(const std::string& name, std::function<void(lx::ImageRef)> done);
    // Runs `work` on the icon worker, after the decodes asked for before it, then `then` (if
    // any) on the main thread: for what goes with a decoded icon, such as scaling the copy a
    // view will draw.
    static void run_on_icon_worker(std::function<void()> work, std::function<void()> then = {});
    // Loads and work asked for whose main-thread part has not run yet; a test or benchmark
    // waits for none to be left before it looks for the icons.
    static std::size_t pending_icon_work();

    static lx::ImageRef hero_image(const std::string& key);
    static lx::ImageRef item_image(const std::string& key);
    static lx::ImageRef rune_image(const std::string& key);
    static lx::ImageRef skill_image(const std::string& key);
    static lx::ImageRef skin_image(const std::string& key);
    // The file names of those images.
    static std::string hero_image_name(const std::string& key) { return "hero_" + key + ".jpg"; }
    static std::string item_image_name(const std::string& key) { return "item_" + key + ".jpg"; }
    static std::string rune_image_name(const std::string& key) { return "rune_" + key + ".jpg"; }
    static std::string skin_image_name(const std::string& key) { return "skin_" + key + ".jpg"; }
    static std::string skill_image_name(const std::string& key) {
        return "ability_" + key + ".jpg";
    }

    // The two registration images stretch with 10-point caps; every other image as loaded.
    static lx::ImageRef resizealbe_withImageName(const lx::ImageRef& image,
                                                 const std::string& name);
};

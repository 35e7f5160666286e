#include "gamedata/WImageMgr.h"

#include <cstdint>
#include <functional>

#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WUIImage.h"
#include "platform/foundation/AppPaths.h"
#include "platform/graphics/ImageCache.h"

namespace {

constexpr std::size_t kGameImageBytes = 1 * 1024 * 1024;

// The two caches, emptied when the app home changes (a test's fresh home).
class ImageCache {
public:
    explicit ImageCache(std::size_t capacity_bytes) : images_(capacity_bytes) {}

    lx::ImageRef find(const std::string& name) {
        std::lock_guard lock(mutex_);
        drop_if_home_changed();
        return images_.cached(name);
    }

    void store(const std::string& name, lx::ImageRef image) {
        std::lock_guard lock(mutex_);
        drop_if_home_changed();
        images_.insert(name, std::move(image));
    }

private:
    void drop_if_home_changed() {
        uint64_t generation = lx::AppPaths::home_generation();
        if (generation != generation_) {
            images_.clear();
            generation_ = generation;
        }
    }

    std::mutex mutex_;
    lx::ImageCache images_;
    uint64_t generation_ = 0;
};

// The interface's images are few and drawn on every screen: all of them stay.
ImageCache& interface_cache() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* cache = new ImageCache(SIZE_MAX);
    return *cache;
}

// Hero, item, rune, skill and skin pictures: hundreds over a run (thousands with a grown hero
// file). Those shown stay found through the views holding them; beyond them the cache keeps
// about 17 of the 120-pixel icons, a few rows, so a row scrolled just out and back is not
// decoded again. Rows further back decode again on the main thread (about a tenth of a
// millisecond an icon): a page's worth kept aside cost the run a megabyte for every page.
ImageCache& game_cache() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* cache = new ImageCache(kGameImageBytes);
    return *cache;
}

}  // namespace

lx::ImageRef WImageMgr::com_image(const std::string& name) {
    if (auto cached = interface_cache().find(name))
        return cached;
    auto image = WUIImage::initWithContentsOfFile_subPath(name, "com_image");
    if (!image)
        return nullptr;
    image = resizealbe_withImageName(image, name);
    interface_cache().store(name, image);
    return image;
}

lx::ImageRef WImageMgr::asset_image(const std::string& name) {
    if (auto cached = game_cache().find(name))
        return cached;
    auto image = WUIImage::initWithContentsOfFile_subPath(name, "assets/img");
    if (!image)
        image = WUIImage::initWithUpdateFile(name);
    if (!image) {
        WGlobalDataMng::shareInstance().add_load_task_update_asset_image(name);
        return nullptr;
    }
    image = resizealbe_withImageName(image, name);
    game_cache().store(name, image);
    return image;
}

lx::ImageRef WImageMgr::hero_image(const std::string& key) {
    return asset_image("hero_" + key + ".jpg");
}

lx::ImageRef WImageMgr::item_image(const std::string& key) {
    return asset_image("item_" + key + ".jpg");
}

lx::ImageRef WImageMgr::rune_image(const std::string& key) {
    return asset_image("rune_" + key + ".jpg");
}

lx::ImageRef WImageMgr::skill_image(const std::string& key) {
    return asset_image("ability_" + key + ".jpg");
}

lx::ImageRef WImageMgr::skin_image(const std::string& key) {
    return asset_image("skin_" + key + ".jpg");
}

lx::ImageRef WImageMgr::resizealbe_withImageName(const lx::ImageRef& image,
                                                 const std::string& name) {
    if (image && (name == "XXXXReg_btn.png" || name == "XXXXReg_input.png"))
        return image->stretchable({10, 10, 10, 10});
    return image;
}

#include "gamedata/WImageMgr.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WUIImage.h"
#include "platform/dispatch/DispatchQueue.h"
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
// decoded again. Rows further back decode again, on the icon worker for the lists' rows
// (about a tenth of a millisecond an icon): a page's worth kept aside cost the run a megabyte
// for every page.
ImageCache& game_cache() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* cache = new ImageCache(kGameImageBytes);
    return *cache;
}

// One serial worker for every icon: a list scrolled fast asks for a screen of icons at a time,
// and one lane keeps them in the order asked (the rows shown first) without taking every
// worker of the pool.
lx::DispatchQueue& icon_worker() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* queue = new std::shared_ptr<lx::DispatchQueue>(
        lx::DispatchQueue::make_serial("WImageMgr.icon_worker"));
    return **queue;
}

std::atomic<std::size_t> pending_work{0};

// The loads under way, by name, with every request waiting for each.
class PendingLoads {
public:
    using Done = std::function<void(lx::ImageRef)>;

    // Whether this is the first request for the name, which starts the decode.
    bool add(const std::string& name, Done done) {
        std::lock_guard lock(mutex_);
        auto [entry, first] = waiting_.try_emplace(name);
        entry->second.push_back(std::move(done));
        return first;
    }

    std::vector<Done> take(const std::string& name) {
        std::lock_guard lock(mutex_);
        auto found = waiting_.find(name);
        if (found == waiting_.end())
            return {};
        auto dones = std::move(found->second);
        waiting_.erase(found);
        return dones;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::vector<Done>> waiting_;
};

PendingLoads& pending_loads() {
    // Never destroyed: a decode may land while the process exits.
    static auto* loads = new PendingLoads;
    return *loads;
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

lx::ImageRef WImageMgr::cached_asset_image(const std::string& name) {
    return game_cache().find(name);
}

void WImageMgr::load_asset_image(const std::string& name, std::function<void(lx::ImageRef)> done) {
    ++pending_work;
    if (!pending_loads().add(name, std::move(done)))
        return;
    icon_worker().async([name] {
        lx::ImageRef image = asset_image(name);
        lx::main_async([name, image = std::move(image)] {
            // Counted down after each runs, so work it asks for in turn keeps the count up.
            for (auto& done : pending_loads().take(name)) {
                done(image);
                --pending_work;
            }
        });
    });
}

void WImageMgr::run_on_icon_worker(std::function<void()> work, std::function<void()> then) {
    ++pending_work;
    icon_worker().async([work = std::move(work), then = std::move(then)]() mutable {
        work();
        lx::main_async([then = std::move(then)] {
            if (then)
                then();
            --pending_work;
        });
    });
}

std::size_t WImageMgr::pending_icon_work() {
    return pending_work.load();
}

lx::ImageRef WImageMgr::hero_image(const std::string& key) {
    return asset_image(hero_image_name(key));
}

lx::ImageRef WImageMgr::item_image(const std::string& key) {
    return asset_image(item_image_name(key));
}

lx::ImageRef WImageMgr::rune_image(const std::string& key) {
    return asset_image(rune_image_name(key));
}

lx::ImageRef WImageMgr::skill_image(const std::string& key) {
    return asset_image(skill_image_name(key));
}

lx::ImageRef WImageMgr::skin_image(const std::string& key) {
    return asset_image(skin_image_name(key));
}

lx::ImageRef WImageMgr::resizealbe_withImageName(const lx::ImageRef& image,
                                                 const std::string& name) {
    if (image && (name == "XXXXReg_btn.png" || name == "XXXXReg_input.png"))
        return image->stretchable({10, 10, 10, 10});
    return image;
}

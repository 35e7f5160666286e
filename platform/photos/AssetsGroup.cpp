/*
 * Keeps an album's assets in two lists built once: all of them, and the photos alone. The filter
 * picks which list every read sees, so changing the filter rebuilds nothing.
 */
#include "platform/photos/AssetsGroup.h"

namespace lx {

AssetsGroup::AssetsGroup(std::string name, Type type, std::vector<AssetRef> assets)
    : name_(std::move(name)), type_(type), all_(std::move(assets)) {
    for (const auto& asset : all_) {
        // Order is kept, so the photos stay in the order they were given.
        if (asset->type() == Asset::Type::Photo)
            photos_.push_back(asset);
    }
}

const std::vector<AssetRef>& AssetsGroup::assets() const {
    return filter_ == Filter::AllPhotos ? photos_ : all_;
}

void AssetsGroup::enumerate_assets(bool reverse,
                                   const std::function<void(const AssetRef&)>& fn) const {
    const auto& list = assets();
    if (reverse) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            fn(*it);
    } else {
        for (const auto& asset : list)
            fn(asset);
    }
}

}  // namespace lx

#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/photos/Asset.h"

namespace lx {

// One album of the photo library: its name, its kind and its assets, oldest first, as they
// were when the library read its folder. A filter limits which assets it counts and hands out.
// Main thread only.
class AssetsGroup {
public:
    // The platform's album kinds, by their numbers.
    enum Type : int { Album = 2, SavedPhotos = 16, PhotoStream = 32 };
    enum class Filter { AllAssets, AllPhotos };

    AssetsGroup(std::string name, Type type, std::vector<AssetRef> assets);

    const std::string& name() const { return name_; }
    Type type() const { return type_; }

    Filter filter() const { return filter_; }
    void set_assets_filter(Filter filter) { filter_ = filter; }

    // The assets the filter lets through, oldest first.
    const std::vector<AssetRef>& assets() const;
    long number_of_assets() const { return static_cast<long>(assets().size()); }
    // Runs `fn` for each asset the filter lets through, newest first when `reverse`.
    void enumerate_assets(bool reverse, const std::function<void(const AssetRef&)>& fn) const;

private:
    std::string name_;
    Type type_;
    std::vector<AssetRef> all_;
    std::vector<AssetRef> photos_;
    Filter filter_ = Filter::AllAssets;
};

using AssetsGroupRef = std::shared_ptr<AssetsGroup>;

}  // namespace lx

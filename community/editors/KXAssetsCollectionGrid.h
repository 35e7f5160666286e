#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/photos/Asset.h"
#include "platform/photos/ThumbnailLoader.h"
#include "platform/ui/View.h"

namespace lx {
class ImageView;
}
class KXAssetsCollectionOverlayView;

// One photo tile of the picker's grid: the photo's thumbnail (a blank grey square until it is
// decoded, or when it cannot be; a square that says so for a photo too large to decode), and
// the veil with its check mark while selected. A photo whose thumbnail came back without a
// picture is refused: the editor would leave it out of the post.
class KXAssetsCollectionGrid : public lx::View {
public:
    explicit KXAssetsCollectionGrid(lx::Rect frame = {});
    const char* class_name() const override { return "KXAssetsCollectionGrid"; }

    const lx::AssetRef& asset() const { return asset_; }
    // Shows the thumbnail: at once when it is decoded, else the blank image until it is. The
    // decode asked for the photo shown before is let go.
    void setAsset(lx::AssetRef asset);

    // Why the photo cannot be picked, once its thumbnail came back without a picture: what the
    // editor says when it leaves such a photo out ("图片过大", "无法读取这张图片"). Nothing while
    // the thumbnail is on its way or shows.
    std::optional<std::string> refusal() const;

    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected);

    const std::shared_ptr<lx::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<KXAssetsCollectionOverlayView>& overlayView() const {
        return overlayView_;
    }
    // A 100 x 100 square of grey 240/255, made once for every tile.
    static lx::ImageRef blankImage();
    // The blank square with "图片过大" across it, made once for every tile.
    static lx::ImageRef tooLargeImage();

private:
    void showOverlayView();
    void hideOverlayView();
    void showThumbnail(const lx::Asset::Thumbnail& thumbnail);

    lx::AssetRef asset_;
    lx::ThumbnailLoader::Ticket request_;
    bool isSelected_ = false;
    // Set when the thumbnail came back without a picture: whether the budget refused it.
    std::optional<bool> refusedTooLarge_;
    std::shared_ptr<lx::ImageView> imageView_;
    std::shared_ptr<KXAssetsCollectionOverlayView> overlayView_;
};

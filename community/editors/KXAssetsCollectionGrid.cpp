/*
 * Draws one photo tile. setAsset drops any previous request and refusal, then shows a cached
 * thumbnail at once or the shared blank image while ThumbnailLoader decodes. showThumbnail puts in
 * the picture, or a shared placeholder, recording whether the budget refused it. refusal() turns
 * that record into the picker's text. setIsSelected adds or removes a veil overlay over the
 * picture.
 */
#include "community/editors/KXAssetsCollectionGrid.h"

#include "community/editors/KXAssetsCollectionOverlayView.h"
#include "community/editors/KXImagePickerController.h"
#include "community/foundation/KXComResources.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/ImageView.h"

KXAssetsCollectionGrid::KXAssetsCollectionGrid(lx::Rect frame) : lx::View(frame) {
    // The platform's brown, seen only where no picture covers the tile.
    set_background_color(lx::Color::rgb(0.6, 0.4, 0.2));
    imageView_ = lx::View::make<lx::ImageView>(lx::Rect(0, 0, frame.width(), frame.height()));
    imageView_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth |
                                      lx::AutoresizingFlexibleHeight);
    add_subview(imageView_);
}

lx::ImageRef KXAssetsCollectionGrid::blankImage() {
    // One picture for every tile: scaled copies are kept per picture, so a square of its own
    // per tile would be scaled again for each tile a screen opens with.
    static const lx::ImageRef image = [] {
        // A 100 x 100 point surface at scale 2; the image view scales it to the tile.
        lx::ImageSurface surface({100, 100}, 2);
        surface.painter().fill_rect(lx::Rect(0, 0, 100, 100), lx::Color::white(240.0 / 255));
        return surface.image();
    }();
    return image;
}

lx::ImageRef KXAssetsCollectionGrid::tooLargeImage() {
    static const lx::ImageRef image = [] {
        lx::ImageSurface surface({100, 100}, 2);
        auto& painter = surface.painter();
        painter.fill_rect(lx::Rect(0, 0, 100, 100), lx::Color::white(240.0 / 255));
        painter.draw_text(KXComResources::string("kx_com_pictureTooLarge", "图片过大"),
                          lx::Rect(0, 38, 100, 24), lx::Font::system(18),
                          lx::Color::white(120.0 / 255), lx::TextAlignment::Center);
        return surface.image();
    }();
    return image;
}

void KXAssetsCollectionGrid::setAsset(lx::AssetRef asset) {
    asset_ = std::move(asset);
    // Resetting the ticket lets go of the decode asked for the previous photo before a new one is
    // asked for.
    request_.reset();
    refusedTooLarge_.reset();
    if (!asset_) {
        imageView_->set_image(blankImage());
        return;
    }
    if (auto cached = asset_->cached_thumbnail()) {
        showThumbnail(*cached);
        return;
    }
    imageView_->set_image(blankImage());
    // The loader's callback holds the tile weakly, so a pending decode does not keep a discarded
    // tile alive; a late result for a gone tile is dropped.
    std::weak_ptr<lx::View> weak = weak_from_this();
    request_ =
        lx::ThumbnailLoader::shared().load(asset_, [weak](const lx::Asset::Thumbnail& thumbnail) {
            if (auto self = std::static_pointer_cast<KXAssetsCollectionGrid>(weak.lock()))
                self->showThumbnail(thumbnail);
        });
}

void KXAssetsCollectionGrid::showThumbnail(const lx::Asset::Thumbnail& thumbnail) {
    if (thumbnail.image) {
        imageView_->set_image(thumbnail.image);
        return;
    }
    // Stored whether true or false: any thumbnail without a picture makes refusal() return text,
    // the flag only choosing which.
    refusedTooLarge_ = thumbnail.too_large;
    imageView_->set_image(thumbnail.too_large ? tooLargeImage() : blankImage());
}

std::optional<std::string> KXAssetsCollectionGrid::refusal() const {
    if (!refusedTooLarge_)
        return std::nullopt;
    return KXImagePickerController::refusalText(*refusedTooLarge_);
}

void KXAssetsCollectionGrid::setIsSelected(bool selected) {
    isSelected_ = selected;
    if (selected)
        showOverlayView();
    else
        hideOverlayView();
}

void KXAssetsCollectionGrid::showOverlayView() {
    // Removing first means selecting twice never stacks two veils.
    hideOverlayView();
    // Sized to the tile's current bounds; the autoresizing mask keeps it covering the tile if the
    // tile changes size.
    overlayView_ = lx::View::make<KXAssetsCollectionOverlayView>(bounds());
    overlayView_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth |
                                        lx::AutoresizingFlexibleHeight);
    add_subview(overlayView_);
}

void KXAssetsCollectionGrid::hideOverlayView() {
    if (!overlayView_)
        return;
    overlayView_->remove_from_superview();
    overlayView_.reset();
}

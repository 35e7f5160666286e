#include "community/editors/KXAssetsCollectionGrid.h"

#include "community/editors/KXAssetsCollectionOverlayView.h"
#include "platform/graphics/ImageSurface.h"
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
    if (!blankImage_) {
        lx::ImageSurface surface({100, 100}, 2);
        surface.painter().fill_rect(lx::Rect(0, 0, 100, 100), lx::Color::white(240.0 / 255));
        blankImage_ = surface.image();
    }
    return blankImage_;
}

void KXAssetsCollectionGrid::setAsset(lx::AssetRef asset) {
    asset_ = std::move(asset);
    if (!asset_) {
        imageView_->set_image(blankImage());
        return;
    }
    if (auto thumbnail = asset_->cached_thumbnail()) {
        imageView_->set_image(thumbnail);
        return;
    }
    imageView_->set_image(blankImage());
    std::weak_ptr<lx::View> weak = weak_from_this();
    const lx::AssetRef requested = asset_;
    requested->load_thumbnail([weak, requested](lx::ImageRef thumbnail) {
        auto self = std::static_pointer_cast<KXAssetsCollectionGrid>(weak.lock());
        // A reused tile may show another photo by now.
        if (self && thumbnail && self->asset_ == requested)
            self->imageView_->set_image(thumbnail);
    });
}

void KXAssetsCollectionGrid::setIsSelected(bool selected) {
    isSelected_ = selected;
    if (selected)
        showOverlayView();
    else
        hideOverlayView();
}

void KXAssetsCollectionGrid::showOverlayView() {
    hideOverlayView();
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

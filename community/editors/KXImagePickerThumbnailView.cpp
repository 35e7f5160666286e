/*
 * Shows up to three thumbnails of an album as an offset stack. setAssetsGroup fills
 * thumbnailImages_ with cached thumbnails or the blank square and starts a load for each uncached
 * photo. Each load's callback replaces one entry by its index and asks for a redraw. draw paints
 * the entries back to front.
 */
#include "community/editors/KXImagePickerThumbnailView.h"

#include <algorithm>

#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"

KXImagePickerThumbnailView::KXImagePickerThumbnailView(lx::Rect frame) : lx::View(frame) {}

lx::ImageRef KXImagePickerThumbnailView::blankImage() {
    // One picture for every album: scaled copies are kept per picture, so one square for all
    // is scaled once per size.
    static const lx::ImageRef image = [] {
        lx::ImageSurface surface({100, 100}, 2);
        surface.painter().fill_rect(lx::Rect(0, 0, 100, 100), lx::Color::white(240.0 / 255));
        return surface.image();
    }();
    return image;
}

void KXImagePickerThumbnailView::setAssetsGroup(lx::AssetsGroupRef group) {
    assetsGroup_ = std::move(group);
    // Both lists are rebuilt from scratch, so nothing from the previous album stays in them.
    thumbnailImages_.clear();
    requests_.clear();
    if (assetsGroup_) {
        const auto& assets = assetsGroup_->assets();
        // For example, an album of 1 photo gives one entry and an album of 10 gives three.
        const size_t count = std::min<size_t>(3, assets.size());
        for (size_t i = 0; i < count; ++i) {
            const auto cached = assets[i]->cached_thumbnail();
            // A cache hit that has no image still counts as loaded: the blank square stays and no
            // request is started.
            thumbnailImages_.push_back(cached && cached->image ? cached->image : blankImage());
            if (cached)
                continue;
            // The callback holds only a weak reference, so a pending load does not keep a
            // discarded view alive. The captured i ties the result to its slot.
            std::weak_ptr<lx::View> weak = weak_from_this();
            requests_.push_back(lx::ThumbnailLoader::shared().load(
                assets[i], [weak, i](const lx::Asset::Thumbnail& thumbnail) {
                    auto self = std::static_pointer_cast<KXImagePickerThumbnailView>(weak.lock());
                    // The size check skips a result whose slot no longer exists after a later
                    // setAssetsGroup call shortened the list.
                    if (!self || !thumbnail.image || i >= self->thumbnailImages_.size())
                        return;
                    self->thumbnailImages_[i] = thumbnail.image;
                    self->set_needs_display();
                }));
        }
    }
    set_needs_display();
}

void KXImagePickerThumbnailView::draw(lx::Painter& painter) {
    const size_t count = thumbnailImages_.size();
    struct Layer {
        size_t index;
        lx::Rect square;
        lx::Rect picture;
    };
    // The layers are listed back to front, so index 2 is painted first and index 0 last, in front.
    // Each picture sits 0.5 points inside its white square, which leaves a thin white border
    // around it.
    const Layer layers[] = {
        {2, {4, 0, 62, 62}, {4.5, 0.5, 61, 61}},
        {1, {2, 2, 66, 66}, {2.5, 2.5, 65, 65}},
        {0, {0, 4, 70, 70}, {0.5, 4.5, 69, 69}},
    };
    for (const auto& layer : layers) {
        // The back layer is drawn only when there are exactly three images. With two images,
        // layers 1 and 0 are drawn; with one, only layer 0.
        if (layer.index >= count || (layer.index == 2 && count != 3))
            continue;
        painter.fill_rect(layer.square, lx::Color::white());
        painter.draw_image(*thumbnailImages_[layer.index], layer.picture);
    }
}

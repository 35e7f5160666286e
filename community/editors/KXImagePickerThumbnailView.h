#pragma once

#include <vector>

#include "platform/graphics/Image.h"
#include "platform/photos/AssetsGroup.h"
#include "platform/photos/ThumbnailLoader.h"
#include "platform/ui/View.h"

// An album's first photos as a small stack: the first in front at the bottom left, up to two
// more stepping up and to the right behind it, each in a white square.
class KXImagePickerThumbnailView : public lx::View {
public:
    explicit KXImagePickerThumbnailView(lx::Rect frame = {});
    const char* class_name() const override { return "KXImagePickerThumbnailView"; }

    const lx::AssetsGroupRef& assetsGroup() const { return assetsGroup_; }
    // Takes the album's first three photos (fewer when it holds fewer); their thumbnails are
    // decoded off the main thread, the blank square standing in until then and for a photo
    // that gives none.
    void setAssetsGroup(lx::AssetsGroupRef group);
    const std::vector<lx::ImageRef>& thumbnailImages() const { return thumbnailImages_; }
    // A 100 x 100 square of grey 240/255, made once for every album.
    static lx::ImageRef blankImage();

    lx::Size size_that_fits(lx::Size) const override { return {70, 74}; }
    void draw(lx::Painter& painter) override;

private:
    lx::AssetsGroupRef assetsGroup_;
    std::vector<lx::ImageRef> thumbnailImages_;
    // The decodes asked for the album shown; a new album lets them go.
    std::vector<lx::ThumbnailLoader::Ticket> requests_;
};

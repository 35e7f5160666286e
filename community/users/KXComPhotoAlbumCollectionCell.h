#pragma once

#include <memory>

#include "platform/ui/CollectionViewCell.h"

class KXComImageView;

// One square thumbnail of the photo album, cropped to fill the cell.
class KXComPhotoAlbumCollectionCell : public lx::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "PhotoAlbumCollectionCell";

    explicit KXComPhotoAlbumCollectionCell(lx::Rect frame = {});
    const char* class_name() const override { return "KXComPhotoAlbumCollectionCell"; }

    const std::shared_ptr<KXComImageView>& imageView() const { return image_view_; }

    void layout_subviews() override;

private:
    std::shared_ptr<KXComImageView> image_view_;
};

/*
 * Declares the album row that the picker's group list shows; it keeps its album and owns the
 * thumbnail stack and both labels.
 */
#pragma once

#include <memory>

#include "platform/photos/AssetsGroup.h"
#include "platform/ui/TableViewCell.h"

namespace lx {
class Label;
}
class KXImagePickerThumbnailView;

// One album row of the picker: the stack of its first photos, its name and its photo count.
class KXImagePickerGroupCell : public lx::TableViewCell {
public:
    // This is passed to the TableViewCell base in the constructor, so it is the identifier this
    // cell carries for reuse.
    static constexpr const char* kReuseIdentifier = "GroupCell";

    KXImagePickerGroupCell();
    const char* class_name() const override { return "KXImagePickerGroupCell"; }

    const lx::AssetsGroupRef& assetsGroup() const { return assetsGroup_; }
    // Replaces the album and refreshes the stack and both labels; a null group empties them.
    void setAssetsGroup(lx::AssetsGroupRef group);

    const std::shared_ptr<KXImagePickerThumbnailView>& thumbnailView() const {
        return thumbnailView_;
    }
    const std::shared_ptr<lx::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<lx::Label>& countLabel() const { return countLabel_; }

    void draw(lx::Painter& painter) override;

private:
    // Kept so the album being shown can be read back through assetsGroup().
    lx::AssetsGroupRef assetsGroup_;
    std::shared_ptr<KXImagePickerThumbnailView> thumbnailView_;
    std::shared_ptr<lx::Label> nameLabel_;
    std::shared_ptr<lx::Label> countLabel_;
};

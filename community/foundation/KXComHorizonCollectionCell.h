#pragma once

#include <memory>

#include "platform/ui/CollectionViewCell.h"

namespace lx {
class ImageView;
class Label;
}  // namespace lx

// A cell of KXComHorizonCollectionView: a centred title over an optional picture.
class KXComHorizonCollectionCell : public lx::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "KXComHorizonCollectionCell";

    explicit KXComHorizonCollectionCell(lx::Rect frame = {});
    const char* class_name() const override { return "KXComHorizonCollectionCell"; }

    const std::shared_ptr<lx::ImageView>& imageView() const { return image_view_; }
    const std::shared_ptr<lx::Label>& label() const { return label_; }
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    // Keeps the title off part of the cell (a screen that puts its own view above it).
    void setLabelInsets(lx::EdgeInsets insets);

    void layout_subviews() override;

private:
    std::shared_ptr<lx::ImageView> image_view_;
    std::shared_ptr<lx::Label> label_;
    int index_ = 0;
    lx::EdgeInsets label_insets_;
};

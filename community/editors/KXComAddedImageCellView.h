#pragma once

#include <functional>
#include <memory>

#include "platform/ui/ImageView.h"

class KXComActionDeleteView;

// One picture tile of the added-images strip, with its delete badge. The picture fills the
// square, centred and cropped, whatever its shape: a picked photo's square thumbnail, a camera
// photo, an unsent post's picture read back. A badge tap runs `handle` with the tile; the
// tile's current position (`curIndex`) says which picture that is.
class KXComAddedImageCellView : public lx::ImageView {
public:
    explicit KXComAddedImageCellView(lx::ImageRef image);
    const char* class_name() const override { return "KXComAddedImageCellView"; }

    std::function<void(KXComAddedImageCellView&)> handle;
    long deleteViewType = 0;

    unsigned long curIndex() const { return curIndex_; }
    // Stores the index; the first time, makes the badge in the tile's top right corner with
    // the tile's badge style at that moment.
    void setCurIndex(unsigned long index);
    const std::shared_ptr<KXComActionDeleteView>& deleteView() const { return deleteView_; }

    // The tile placing itself in a grid of four a row: `pad` from the left and between tiles,
    // 5 between rows, square tiles of `width` (73.75 in the first form). The tag becomes
    // index + 99 and the badge is made as by setCurIndex, without a style of its own. The
    // strip lays its tiles out itself: nothing in the app calls these yet.
    void setIndex_cellPad(unsigned long index, float pad);
    void setIndex_cellPad_imageWidth(unsigned long index, float pad, double width);
    static lx::Rect getRectForIndex_cellPad_imageWidth(unsigned long index,
                                                       float pad,
                                                       double width);

    static constexpr double kBadgeSide = 24;
    static constexpr double kDefaultImageWidth = 73.75;
    static constexpr int kTagBase = 99;

private:
    void deleteAction();
    void makeDeleteView();

    unsigned long curIndex_ = 0;
    std::shared_ptr<KXComActionDeleteView> deleteView_;
};

#pragma once

#include <functional>
#include <memory>

#include "platform/ui/ImageView.h"

class KXComActionDeleteView;

// One picture tile of the added-images strip, with its delete badge. A badge tap runs `handle`
// with the tile; the tile's current position (`curIndex`) says which picture that is.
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

    static constexpr double kBadgeSide = 24;

private:
    void deleteAction();

    unsigned long curIndex_ = 0;
    std::shared_ptr<KXComActionDeleteView> deleteView_;
};

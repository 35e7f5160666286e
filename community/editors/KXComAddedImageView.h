#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/ScrollView.h"

class KXComActionPickerAddView;
class KXComAddedImageCellView;

namespace lx {
class GestureRecognizer;
}

// The strip of pictures added to a post: a tile per picture (at most `maxTotalCount`), each
// with a delete badge, and an add tile that asks the owner for more, four a row. In the forum
// layout (the post editor's) the add tile comes first and the strip sizes itself between one
// and three rows; in the default layout the add tile follows the last picture. Deletes renumber
// the tiles after them. The owner hears of adds, deletes and add-tile taps through blocks.
class KXComAddedImageView : public lx::ScrollView {
public:
    explicit KXComAddedImageView(lx::Rect frame = {});
    const char* class_name() const override { return "KXComAddedImageView"; }

    lx::Size itemSize() const { return itemSize_; }
    // Stores the size and spreads four items over the width: (width - 4 x item) / 5 apart.
    void setItemSize(lx::Size size);
    double imageSpace() const { return imageSpace_; }
    double maxTotalCount = 9;
    bool isAddImgViewShow = false;
    bool isUsingForumMethod = false;
    long deleteViewType = 0;
    bool isDashWithBorder() const;
    void setIsDashWithBorder(bool dashed);

    std::function<void()> pickerAction;
    std::function<void()> imagesChangeFinish;
    std::function<void(long index)> imagesDeleteFinish;
    std::function<void()> actionWithTapImages;

    const std::vector<std::shared_ptr<KXComAddedImageCellView>>& arrayImages() const {
        return arrayImages_;
    }
    const std::shared_ptr<KXComActionPickerAddView>& actionView() const { return actionView_; }

    // Adds a tile per picture until the strip holds the maximum; the rest are ignored.
    void addImages(const std::vector<lx::ImageRef>& images);
    // A fixed size for the strip (a height above 0 holds its bounds to it); relays out in the
    // forum layout.
    void setIntrinsicSize(lx::Size size);
    lx::Size intrinsicSize() const { return intrinsicSize_; }
    // The default relayout.
    void reloadData();
    // The default delete; out-of-range indexes are ignored.
    void deleteImageAtIndex(long index);

    long preMaxHeightForForum() const;
    long preMinHeightForForum() const;

    // The top left corner of a forum slot.
    lx::Point forumSlotOrigin(long slot) const;

private:
    std::shared_ptr<KXComAddedImageCellView> makeTile(const lx::ImageRef& image,
                                                      long index,
                                                      lx::Rect frame);
    static void tapped(lx::GestureRecognizer& recognizer);
    void tapImageView(lx::GestureRecognizer& recognizer);
    void doNewAddImagesForForum(const std::vector<lx::ImageRef>& images);
    void doNewReloadDataForForum();
    void doNewdeleteImageAtIndexForForum(long index);
    void notifyImagesChangeFinishForForum();
    void doOldAddImages(const std::vector<lx::ImageRef>& images);
    lx::Point defaultSlotOrigin(long slot) const;
    long count() const { return static_cast<long>(arrayImages_.size()); }

    lx::Size itemSize_{50, 50};
    double imageSpace_ = 0;
    lx::Size intrinsicSize_;
    std::vector<std::shared_ptr<KXComAddedImageCellView>> arrayImages_;
    std::shared_ptr<KXComActionPickerAddView> actionView_;
};

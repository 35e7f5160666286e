/*
 * Lays out a scrollable strip of picture tiles plus an add button (`actionView_`). Each tile's
 * `curIndex` matches its place in `arrayImages_`. addImages picks the forum layout or the default
 * one by `isUsingForumMethod`. Either path creates tiles through makeTile and then relays them
 * out. A badge tap deletes through the path captured when the tile was made. Deleting removes the
 * tile, renumbers the ones after it, relays out and reports through `imagesDeleteFinish` and
 * `imagesChangeFinish`. Taps on the add button run `pickerAction`; taps on a tile run
 * `actionWithTapImages`.
 */
#include "community/editors/KXComAddedImageView.h"

#include <algorithm>
#include <cmath>

#include "community/editors/KXComAddedImageCellView.h"
#include "community/foundation/KXComActionPickerAddView.h"
#include "platform/ui/TapGestureRecognizer.h"

// A static function, so each recognizer holds a plain function pointer and no reference to the
// strip.
void KXComAddedImageView::tapped(lx::GestureRecognizer& recognizer) {
    // The strip is found through the tapped tile, so a tile never keeps it alive.
    auto tile = recognizer.view();
    if (auto strip =
            std::dynamic_pointer_cast<KXComAddedImageView>(tile ? tile->superview() : nullptr))
        strip->tapImageView(recognizer);
}

KXComAddedImageView::KXComAddedImageView(lx::Rect frame) : lx::ScrollView(frame) {
    set_background_color(lx::Color::white());
    actionView_ = lx::View::make<KXComActionPickerAddView>();
    // The add button and every tile share this handler; tapImageView tells them apart by the
    // tapped view.
    actionView_->add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>(&tapped));
    add_subview(actionView_);
}

void KXComAddedImageView::setItemSize(lx::Size size) {
    itemSize_ = size;
    // Five equal gaps for four items: a 320 wide strip with 60 wide items gives (320 - 240) / 5 =
    // 16; both add paths compute it again.
    imageSpace_ = (frame().width() - 4 * size.width) / 5;
}

bool KXComAddedImageView::isDashWithBorder() const {
    return actionView_->isDashWithBorder();
}

void KXComAddedImageView::setIsDashWithBorder(bool dashed) {
    actionView_->setIsDashWithBorder(dashed);
}

long KXComAddedImageView::preMaxHeightForForum() const {
    // With 60 high items the strip may grow to 200 and shrink to no less than 70.
    return static_cast<long>(3 * itemSize_.height + 20);
}

long KXComAddedImageView::preMinHeightForForum() const {
    return static_cast<long>(itemSize_.height + 10);
}

void KXComAddedImageView::tapImageView(lx::GestureRecognizer& recognizer) {
    auto tapped = recognizer.view();
    if (tapped && tapped == actionView_) {
        if (pickerAction)
            pickerAction();
    } else if (actionWithTapImages) {
        actionWithTapImages();
    }
}

std::shared_ptr<KXComAddedImageCellView> KXComAddedImageView::makeTile(const lx::ImageRef& image,
                                                                       long index,
                                                                       lx::Rect frame) {
    auto tile = lx::View::make<KXComAddedImageCellView>(image);
    tile->set_frame(frame);
    // Set before setCurIndex, because that call makes the badge with whatever style the tile has
    // at that moment.
    tile->deleteViewType = deleteViewType;
    tile->setCurIndex(static_cast<unsigned long>(index));
    std::weak_ptr<lx::View> weak = weak_from_this();
    // Deletes the tile's position at the time of the tap, not the one it was made at.
    tile->handle = [weak, forum = isUsingForumMethod](KXComAddedImageCellView& cell) {
        auto strip = std::static_pointer_cast<KXComAddedImageView>(weak.lock());
        if (!strip)
            return;
        const long position = static_cast<long>(cell.curIndex());
        if (forum)
            strip->doNewdeleteImageAtIndexForForum(position);
        else
            strip->deleteImageAtIndex(position);
    };
    tile->add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>(&tapped));
    add_subview(tile);
    // Appended last, so the vector's order equals the tiles' `curIndex` order.
    arrayImages_.push_back(tile);
    return tile;
}

void KXComAddedImageView::addImages(const std::vector<lx::ImageRef>& images) {
    if (isUsingForumMethod)
        doNewAddImagesForForum(images);
    else
        doOldAddImages(images);
}

// Forum layout --------------------------------------------------------------------------------

lx::Point KXComAddedImageView::forumSlotOrigin(long slot) const {
    // A 320 wide strip with 60 wide items gives space 16; slot 5 (column 1, row 1) lands at x = 76
    // + 15 = 91, y = 65 + 5 = 70.
    const double space = std::trunc(imageSpace_);
    return {std::trunc((slot % 4) * (space + itemSize_.width) + 15),
            std::trunc((slot / 4) * (itemSize_.height + 5) + 5)};
}

void KXComAddedImageView::doNewAddImagesForForum(const std::vector<lx::ImageRef>& images) {
    // Without an item size nothing is added or relaid out.
    if (itemSize_.width <= 0 || itemSize_.height <= 0)
        return;
    imageSpace_ = static_cast<double>(
        static_cast<long>(std::trunc(frame().width() - 15 - 15 - 4 * itemSize_.width)) / 3);
    // With the add button not shown and nothing to add, neither layout nor callback runs.
    if (!isAddImgViewShow && images.empty())
        return;
    const long start = count();
    for (size_t i = 0; i < images.size(); ++i) {
        // Images past `maxTotalCount` are dropped silently.
        if (count() >= maxTotalCount)
            break;
        makeTile(images[i], start + static_cast<long>(i),
                 lx::Rect(0, 0, itemSize_.width, itemSize_.height));
    }
    doNewReloadDataForForum();
    notifyImagesChangeFinishForForum();
}

void KXComAddedImageView::doNewReloadDataForForum() {
    const long c = count();
    const lx::Size item = itemSize_;
    lx::View* reference = actionView_.get();
    if (c > 0 && c <= maxTotalCount) {
        // When full the button hides and tiles start at slot 0; otherwise the button takes slot 0
        // at (15, 5) and each tile moves one slot right.
        const bool full = c == static_cast<long>(maxTotalCount);
        actionView_->set_hidden(full);
        if (!full)
            actionView_->set_frame(lx::Rect(15, 5, item.width, item.height));
        for (const auto& tile : arrayImages_) {
            const long slot = static_cast<long>(tile->curIndex()) + (full ? 0 : 1);
            tile->set_frame(lx::Rect(forumSlotOrigin(slot), item));
        }
        // The last tile's bottom decides the content height.
        reference = arrayImages_.back().get();
    } else if (c == 0) {
        if (isAddImgViewShow) {
            actionView_->set_hidden(false);
            // With no tiles the button is centred vertically at the left.
            actionView_->set_frame(lx::Rect(15, std::trunc((bounds().height() - item.height) / 2),
                                            item.width, item.height));
        } else {
            actionView_->set_hidden(true);
            const lx::Rect f = frame();
            // With no tiles and no button the strip collapses to zero height.
            set_frame(lx::Rect(f.x(), f.y(), f.width(), 0));
        }
    } else {
        actionView_->set_hidden(true);
    }
    const double contentHeight = std::trunc(reference->frame().max_y() + 5);
    // With 60 high items (min 70, max 200): content 135 stays 135, 60 becomes 70, 265 becomes 200.
    const double clamped =
        contentHeight <= preMinHeightForForum()
            ? static_cast<double>(preMinHeightForForum())
            : std::min<double>(contentHeight, static_cast<double>(preMaxHeightForForum()));
    lx::Rect b = bounds();
    if (b.height() != clamped)
        set_bounds(lx::Rect(b.x(), b.y(), b.width(), clamped));
    // A positive intrinsic height overrides the clamped bounds entirely.
    if (intrinsicSize_.height > 0)
        set_bounds(lx::Rect(0, 0, intrinsicSize_.width, intrinsicSize_.height));
    // The content height is left unclamped, so rows beyond the visible height can still be
    // scrolled to.
    set_content_size({bounds().width(), contentHeight});
}

void KXComAddedImageView::doNewdeleteImageAtIndexForForum(long index) {
    // A stale or out-of-range position is ignored, with no callbacks.
    if (index < 0 || index >= count())
        return;
    arrayImages_[static_cast<size_t>(index)]->remove_from_superview();
    arrayImages_.erase(arrayImages_.begin() + index);
    // Only the index changes here; the reload below moves each tile to its new slot.
    for (long i = index; i < count(); ++i)
        arrayImages_[static_cast<size_t>(i)]->setCurIndex(static_cast<unsigned long>(i));
    doNewReloadDataForForum();
    // Forum order: the delete report comes before the change report.
    if (imagesDeleteFinish)
        imagesDeleteFinish(index);
    notifyImagesChangeFinishForForum();
}

void KXComAddedImageView::notifyImagesChangeFinishForForum() {
    if (imagesChangeFinish)
        imagesChangeFinish();
}

void KXComAddedImageView::setIntrinsicSize(lx::Size size) {
    // Relays out in the forum layout whatever `isUsingForumMethod` says.
    intrinsicSize_ = size;
    doNewReloadDataForForum();
}

// Default layout ------------------------------------------------------------------------------

lx::Point KXComAddedImageView::defaultSlotOrigin(long slot) const {
    // Gap s on the left and s / 2 on top: with s = 16 and 60 point items, slot 5 is at (92, 84).
    const double s = imageSpace_;
    return {s + (slot % 4) * (s + itemSize_.width), s / 2 + (slot / 4) * (s + itemSize_.height)};
}

void KXComAddedImageView::doOldAddImages(const std::vector<lx::ImageRef>& images) {
    imageSpace_ = static_cast<double>(
        static_cast<long>(std::trunc(frame().width() - 4 * itemSize_.width)) / 5);
    if (!isAddImgViewShow && images.empty())
        return;
    for (const auto& image : images) {
        if (count() >= maxTotalCount)
            break;
        // The count before adding, so the new tile's slot equals its position.
        const long n = count();
        makeTile(image, n, lx::Rect(defaultSlotOrigin(n), itemSize_));
    }
    reloadData();
}

void KXComAddedImageView::reloadData() {
    const long c = count();
    const double s = imageSpace_;
    if (c > 0 && c <= maxTotalCount) {
        // The button takes the slot right after the last tile.
        actionView_->set_frame(lx::Rect(defaultSlotOrigin(c), itemSize_));
        actionView_->set_needs_display();
        if (!isAddImgViewShow) {
            const lx::Rect f = frame();
            // Without the add button shown the strip keeps a one-row height.
            set_frame(lx::Rect(f.x(), f.y(), f.width(), itemSize_.height + s / 2));
        }
        // One row more than the full rows of four: 4 tiles give 2 rows, leaving room for the
        // button.
        set_content_size({frame().width(), (s + itemSize_.height) * (c / 4 + 1)});
        actionView_->set_hidden(c == static_cast<long>(maxTotalCount));
    } else if (c > maxTotalCount) {
        actionView_->set_hidden(true);
    } else {
        actionView_->set_hidden(!isAddImgViewShow);
        if (isAddImgViewShow)
            actionView_->set_frame(lx::Rect(15,
                                            std::trunc((bounds().height() - itemSize_.height) / 2),
                                            itemSize_.width, itemSize_.height));
    }
    // Tiles past `maxTotalCount` are taken off screen and dropped, keeping the first ones.
    if (c > maxTotalCount) {
        for (long i = static_cast<long>(maxTotalCount); i < c; ++i)
            arrayImages_[static_cast<size_t>(i)]->remove_from_superview();
        arrayImages_.resize(static_cast<size_t>(maxTotalCount));
    }
    // In the default layout the change report comes from here, so each add and each delete
    // triggers it.
    if (imagesChangeFinish)
        imagesChangeFinish();
}

void KXComAddedImageView::deleteImageAtIndex(long index) {
    if (index < 0 || index >= count())
        return;
    arrayImages_[static_cast<size_t>(index)]->remove_from_superview();
    arrayImages_.erase(arrayImages_.begin() + index);
    // The default layout moves each following tile to its new slot at once, one slot back.
    for (long i = index; i < count(); ++i) {
        auto& tile = arrayImages_[static_cast<size_t>(i)];
        tile->set_frame(lx::Rect(defaultSlotOrigin(i), itemSize_));
        tile->setCurIndex(static_cast<unsigned long>(i));
    }
    reloadData();
    // Runs after reloadData, so here the change report comes before the delete report, the
    // opposite of the forum order.
    if (imagesDeleteFinish)
        imagesDeleteFinish(index);
}

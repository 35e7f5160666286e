#include "community/foundation/KXComHorizonCollectionView.h"

#include "community/foundation/KXComHorizonCollectionCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

// A horizontally scrolling strip of selectable cells with a sliding indicator line under the
// selected one. A factory builds the strip, wires it as its own data source and delegate, and adds
// the indicator and a top line. A weakly held cellDelegate can override the item count and
// supplies titles, images and selection callbacks, each of which may be absent. select records the
// current and last index, slides the indicator when the delegate takes selections, and reloads so
// the selected cell redraws highlighted.
constexpr double kInset = 0.5;

}  // namespace

std::shared_ptr<KXComHorizonCollectionView> KXComHorizonCollectionView::initWithFrame_itemCount(
    lx::Rect frame,
    int count) {
    // A frame 300 wide with 3 items gives items 100 wide. A count of 0 gives width 0 rather than
    // dividing by zero.
    const double width = count > 0 ? frame.width() / count : 0;
    return initWithFrame_itemSize_itemCount(frame, {width, frame.height()}, count);
}

std::shared_ptr<KXComHorizonCollectionView>
KXComHorizonCollectionView::initWithFrame_itemSize_itemCount(lx::Rect frame,
                                                             lx::Size item_size,
                                                             int count) {
    auto layout = std::make_shared<lx::CollectionViewFlowLayout>();
    layout->set_scroll_direction(lx::CollectionViewScrollDirection::Horizontal);
    layout->set_item_size(item_size);
    layout->set_section_inset({kInset, kInset, kInset, kInset});
    // Built through make so that wire, which needs shared ownership, can be called right after.
    auto strip = lx::View::make<KXComHorizonCollectionView>(frame, layout);
    strip->item_size_ = item_size;
    strip->item_count_ = count;
    // Replaces the item size just stored with one computed from the bounds. With 300 points and 3
    // items that is (300 - 4 * 0.5) / 3, about 99.33 wide and one point shorter than the frame.
    strip->setItemSpace(0.5);
    strip->indicator_width_ = item_size.width;
    strip->wire();
    strip->indicator_ = lx::View::make<lx::ImageView>(
        lx::Rect(strip->item_space_, frame.height() - 0.5, strip->item_size_.width, 0.5));
    strip->add_subview(strip->indicator_);
    strip->top_line_ = lx::View::make<lx::View>(lx::Rect(0, 0, frame.width(), 1));
    strip->add_subview(strip->top_line_);
    return strip;
}

KXComHorizonCollectionView::KXComHorizonCollectionView(
    lx::Rect frame,
    std::shared_ptr<lx::CollectionViewFlowLayout> layout)
    : lx::CollectionView(frame, std::move(layout)) {
    set_background_color(lx::Color::white());
    set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    set_shows_horizontal_scroll_indicator(false);
}

void KXComHorizonCollectionView::wire() {
    auto self = std::static_pointer_cast<KXComHorizonCollectionView>(shared_from_this());
    // The strip is its own data source and delegate. Delegate callbacks go through cellDelegate.
    set_data_source(std::static_pointer_cast<lx::CollectionViewDataSource>(self));
    set_delegate(std::static_pointer_cast<lx::CollectionViewDelegate>(self));
    register_cell(KXComHorizonCollectionCell::reuseIdentifier,
                  [] { return lx::View::make<KXComHorizonCollectionCell>(); });
}

void KXComHorizonCollectionView::setItemSpace(double space) {
    item_space_ = space;
    layout()->set_minimum_line_spacing(space);
    const lx::Rect b = bounds();
    // An empty strip has no cells to share the width between.
    const double width =
        item_count_ > 0 ? (b.width() - (item_count_ + 1) * space) / item_count_ : 0;
    item_size_ = {width, b.height() - 1};
    layout()->set_item_size(item_size_);
    reload_data();
}

void KXComHorizonCollectionView::setItemCount(int count) {
    item_count_ = count;
    reload_data();
}

void KXComHorizonCollectionView::setBottomLineHeight(double height) {
    const lx::Rect b = bounds();
    lx::Rect frame(0, b.height() - height, b.width(), height);
    if (!bottom_line_) {
        bottom_line_ = lx::View::make<lx::View>(frame);
        // Matches the strip's background colour at the time it is made. A later background change
        // does not repaint it.
        bottom_line_->set_background_color(background_color());
        add_subview(bottom_line_);
    } else {
        // After the first call, only the frame changes, so repeated calls never add a second line.
        bottom_line_->set_frame(frame);
    }
}

void KXComHorizonCollectionView::setIndicatorLineHeight(double height) {
    lx::Rect f = indicator_->frame();
    // Keeps the indicator's x and width and pins it to the bottom edge at the new height.
    indicator_->set_frame({f.x(), bounds().height() - height, f.width(), height});
}

void KXComHorizonCollectionView::setIndicatorLineWidth(double width) {
    indicator_width_ = width;
    lx::Rect f = indicator_->frame();
    indicator_->set_frame({f.x(), f.y(), width, f.height()});
}

void KXComHorizonCollectionView::setIndicatorLineLeftEdge(double edge) {
    indicator_left_edge_ = edge;
    lx::Rect f = indicator_->frame();
    indicator_->set_frame({edge, f.y(), f.width(), f.height()});
}

int KXComHorizonCollectionView::number_of_items_in_section(lx::CollectionView&, int) {
    auto delegate = cellDelegate.lock();
    if (delegate && delegate->numberOfRowInHorizonCollectionView)
        return std::max(0, delegate->numberOfRowInHorizonCollectionView(*this));
    return std::max(0, item_count_);
}

std::shared_ptr<lx::CollectionViewCell> KXComHorizonCollectionView::cell_for_item_at(
    lx::CollectionView&,
    const lx::IndexPath& path) {
    auto cell = std::static_pointer_cast<KXComHorizonCollectionCell>(
        dequeue_reusable_cell(KXComHorizonCollectionCell::reuseIdentifier, path));
    cell->setIndex(path.row);
    // Until something is selected, the first cell asked for becomes the current one.
    if (first_time_) {
        current_path_ = path;
        first_time_ = false;
    }
    auto delegate = cellDelegate.lock();
    if (delegate && delegate->horizonCollectionView_reloadCell_atIndexPath)
        delegate->horizonCollectionView_reloadCell_atIndexPath(*this, *cell, path);
    // Only the row is compared, so the same row in another section also shows as selected.
    const bool selected = current_path_ && current_path_->row == path.row;
    if (delegate) {
        // A selected cell with no highlight image callback falls back to the normal image.
        if (selected && delegate->horizonCollectionView_hilightImageForIndexPath)
            cell->imageView()->set_image(
                delegate->horizonCollectionView_hilightImageForIndexPath(*this, path));
        else if (delegate->horizonCollectionView_imageForIndexPath)
            cell->imageView()->set_image(
                delegate->horizonCollectionView_imageForIndexPath(*this, path));
    }
    if (selected && titleHightColor)
        cell->label()->set_text_color(*titleHightColor);
    if (delegate && delegate->horizonCollectionView_titleForIndexPath)
        cell->label()->set_text(delegate->horizonCollectionView_titleForIndexPath(*this, path));
    return cell;
}

void KXComHorizonCollectionView::did_select_item_at(lx::CollectionView&,
                                                    const lx::IndexPath& path) {
    select(path);
}

void KXComHorizonCollectionView::select(const lx::IndexPath& path) {
    // The cell is fetched before the reload, so its frame is the one the user tapped.
    auto cell = lx::CollectionView::cell_for_item_at(path);
    current_path_ = path;
    last_index_ = current_index_;
    current_index_ = path.row;
    auto delegate = cellDelegate.lock();
    if (delegate && delegate->horizonCollectionView_didSelectedColumn) {
        const double cell_x = cell ? cell->frame().x() : 0;
        // A cell at x = 100 with an 80-point indicator and a left edge of 10 centres the indicator
        // at 150.
        slide_indicator_to(cell_x + indicator_width_ * 0.5 + indicator_left_edge_);
        delegate->horizonCollectionView_didSelectedColumn(*this, path.row);
    }
    // The reload redraws every visible cell so the highlight moves to the new selection.
    reload_data();
}

void KXComHorizonCollectionView::startIndex(int index) {
    select({0, index});
    // Index 2 with items about 99.33 wide, a 100-point indicator and a 375-point screen gives
    // about 198.67 + 50 + 2.5 + the left edge.
    slide_indicator_to(item_size_.width * index + indicator_width_ * 0.5 +
                       2.5 * lx::Screen::width() / 375 + indicator_left_edge_);
}

void KXComHorizonCollectionView::slide_indicator_to(double x) {
    auto indicator = indicator_;
    // Moves only the centre's x. The y stays fixed during the indicatorSlide animation.
    lx::View::animate(indicatorSlide, [&] { indicator->set_center({x, indicator->center().y}); });
}

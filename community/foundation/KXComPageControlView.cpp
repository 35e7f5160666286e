/*
 * A row of KXComPageNumberView cells over a stretched frame picture, in one of two modes: square
 * dots (resetPagesWithTotalPages) or equal-width title or picture cells (set_cells). Both rebuild
 * items_ by reusing existing cells, removing extras from the end and adding missing ones, then
 * call reloadPages. reloadPages colours the current page, shows notice badges for listed indexes
 * and wires each cell's click back to setCurrentPage and the did-select block. Every setter ends
 * in reloadPages, so any change redraws the whole row.
 */
#include "community/foundation/KXComPageControlView.h"

#include <algorithm>

#include "community/foundation/KXComPageNumberView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

KXComPageControlView::KXComPageControlView(lx::Rect frame)
    : lx::View(frame),
      selected_color_(KXComTools::colorWithHexString("#4A90E2")),
      unselected_color_(KXComTools::colorWithHexString("#666666")) {
    auto frame_image = KXComResources::image("kuang");
    // The frame picture stretches between its rounded corners.
    if (frame_image)
        frame_image = frame_image->stretchable({6, 6, 6, 6});
    background_ = lx::View::make<lx::ImageView>(bounds(), frame_image);
    background_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth |
                                       lx::AutoresizingFlexibleHeight);
    add_subview(background_);
}

std::shared_ptr<KXComPageControlView> KXComPageControlView::initWithFrame_totalPages_currentPage(
    lx::Rect frame,
    int total_pages,
    int current_page) {
    auto control = lx::View::make<KXComPageControlView>(frame);
    // current_page_ is set directly before any cell exists, so setCurrentPage's range check does
    // not apply to it.
    control->current_page_ = current_page;
    control->resetPagesWithTotalPages(total_pages);
    return control;
}

std::shared_ptr<KXComPageControlView> KXComPageControlView::initWithFrame_itemTitles_currentPage(
    lx::Rect frame,
    const std::vector<std::string>& titles,
    int current_page) {
    auto control = lx::View::make<KXComPageControlView>(frame);
    control->current_page_ = current_page;
    control->setItemTitles(titles);
    return control;
}

std::shared_ptr<KXComPageControlView> KXComPageControlView::initWithFrame_itemImages_currentPage(
    lx::Rect frame,
    const std::vector<lx::ImageRef>& images,
    int current_page) {
    auto control = lx::View::make<KXComPageControlView>(frame);
    control->current_page_ = current_page;
    control->setItemImages(images);
    return control;
}

std::shared_ptr<KXComPageNumberView> KXComPageControlView::add_item(lx::Rect frame) {
    auto item = lx::View::make<KXComPageNumberView>(frame);
    items_.push_back(item);
    add_subview(item);
    return item;
}

// Removes cells from the end until at most count remain, taking each out of the view too.
void KXComPageControlView::drop_items_from(std::size_t count) {
    while (items_.size() > count) {
        items_.back()->remove_from_superview();
        items_.pop_back();
    }
}

void KXComPageControlView::resetPagesWithTotalPages(int count) {
    item_type_ = ItemTypeDots;
    // A negative count becomes 0, which leaves no items and makes reloadPages return at once.
    total_pages_ = std::max(0, count);
    const auto n = static_cast<std::size_t>(total_pages_);
    const double h = bounds().height();
    // Dots are h-wide squares with equal gaps around and between them. For example, with width
    // 100, height 10 and 4 pages, gap = (100 - 40) / 5 = 12, so the dots start at 12, 34, 56 and
    // 78.
    const double gap = (bounds().width() - h * total_pages_) / (total_pages_ + 1);
    drop_items_from(n);
    for (std::size_t i = 0; i < n; ++i) {
        lx::Rect frame(gap + (h + gap) * static_cast<double>(i), 0, h, h);
        if (i < items_.size())
            items_[i]->set_frame(frame);
        else
            add_item(frame);
    }
    reloadPages();
}

void KXComPageControlView::set_cells(
    std::size_t count,
    const std::function<void(KXComPageNumberView&, std::size_t)>& fill) {
    item_type_ = ItemTypeTitles;
    total_pages_ = static_cast<int>(count);
    // An empty list clears the row. Without this return, w would come from dividing by zero.
    if (count == 0) {
        drop_items_from(0);
        return;
    }
    const double w = bounds().width() / static_cast<double>(count);
    const double h = bounds().height();
    // Measured before extra cells are dropped, so a row shrinking from more cells counts as having
    // enough.
    const bool enough = items_.size() >= count;
    drop_items_from(count);
    for (std::size_t i = 0; i < count; ++i) {
        lx::Rect frame(w * static_cast<double>(i), 0, w, h);
        auto item = i < items_.size() ? items_[i] : add_item(frame);
        // A row that had enough items keeps their frames; a shorter one is laid out anew.
        if (!enough)
            item->set_frame(frame);
        item->reloadItems();
        fill(*item, i);
    }
    reloadPages();
}

void KXComPageControlView::setItemTitles(const std::vector<std::string>& titles) {
    set_cells(titles.size(), [&](KXComPageNumberView& item, std::size_t i) {
        item.itemLabel()->set_text(titles[i]);
    });
}

void KXComPageControlView::setItemImages(const std::vector<lx::ImageRef>& images) {
    set_cells(images.size(), [&](KXComPageNumberView& item, std::size_t i) {
        item.itemImageView()->set_image(images[i]);
    });
}

void KXComPageControlView::setCurrentPage(int index) {
    // The range comes from the built cells, not total_pages_. last_page_ changes only when an
    // index is accepted.
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return;
    last_page_ = current_page_;
    current_page_ = index;
    reloadPages();
}

void KXComPageControlView::setSelectedColor(lx::Color color) {
    selected_color_ = color;
    reloadPages();
}

void KXComPageControlView::setUnselectedColor(lx::Color color) {
    unselected_color_ = color;
    reloadPages();
}

void KXComPageControlView::setIndexesOfNotices(std::vector<int> indexes) {
    notices_ = std::move(indexes);
    reloadPages();
}

void KXComPageControlView::setDidSelectedAtIndexBlock(std::function<void(int)> block) {
    did_select_ = std::move(block);
    reloadPages();
}

void KXComPageControlView::reloadPages() {
    if (items_.empty())
        return;
    // In title mode the widths are recomputed here from the cell count, replacing the frames set
    // in set_cells.
    const double w = bounds().width() / static_cast<double>(items_.size());
    const double h = bounds().height();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& item = *items_[i];
        const int index = static_cast<int>(i);
        // Dots keep their squares; titles and pictures share the row.
        if (item_type_ == ItemTypeTitles) {
            // Cells after the first are half a unit wider and shifted further. For example, with w
            // 50, cell 0 spans 0 to 50, cell 1 spans 50.5 to 101 and cell 2 spans 101 to 151.5, so
            // a half-unit gap follows only the first cell.
            double x = i == 0 ? 0 : static_cast<double>(i) * (w + 0.5);
            item.set_frame({x, 0, i == 0 ? w : w + 0.5, h});
            item.reloadItems();
        }
        item.setIndex(index);
        const bool current = index == current_page_;
        item.setItemColor(current ? selected_color_ : unselected_color_);
        item.itemLabel()->set_text_color(current ? selected_color_ : unselected_color_);
        // Only the current cell's picture is visible. A cell shows its notice badge only when its
        // index is in notices_.
        item.itemImageView()->set_hidden(!current);
        item.itemNoticeImageView()->set_hidden(std::find(notices_.begin(), notices_.end(), index) ==
                                               notices_.end());
        item.setItemType(item_type_);
        std::function<void(int)> click;
        if (did_select_) {
            // The click holds the row weakly, so cells do not keep it alive, and a tap after the
            // row is gone does nothing.
            std::weak_ptr<lx::View> weak = weak_from_this();
            click = [weak](int tapped) {
                auto self = std::static_pointer_cast<KXComPageControlView>(weak.lock());
                if (!self)
                    return;
                self->setCurrentPage(tapped);
                if (self->did_select_)
                    self->did_select_(tapped);
            };
        }
        // Without a did-select block, cells get an empty click function, so taps never reach this
        // row's setCurrentPage.
        item.setClickOnItem(std::move(click));
    }
}

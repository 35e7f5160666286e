/*
 * Shows a flow layout's items as cells on a scroll view, keeping views only for what meets the
 * bounds. Layout is prepared lazily: invalidate and reload_data clear layout_valid_, and
 * ensure_layout re-runs the layout's prepare when that flag is clear or the bounds size changed,
 * so queries and layout passes see current frames. layout_subviews then tiles: cells and
 * supplementary views leaving the bounds go back to their queues before new ones are asked of the
 * data source. Selection holds one index path; touches press and release through cells_, and a
 * release that answers a path selects it with delegate calls.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <set>

#include "platform/ui/Touch.h"

namespace lx {

// A null layout gets a default flow layout, so layout_ is never null; every other method relies on
// that.
CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame),
      layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {}

CollectionView::~CollectionView() = default;

void CollectionView::set_layout(std::shared_ptr<CollectionViewFlowLayout> layout) {
    if (!layout)
        return;
    layout_ = std::move(layout);
    invalidate();
}

void CollectionView::set_data_source(std::weak_ptr<CollectionViewDataSource> data_source) {
    data_source_ = std::move(data_source);
    invalidate();
}

void CollectionView::set_delegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    // The scroll view gets the same object so scrolling callbacks reach it; the layout is
    // invalidated because the delegate also supplies sizes and spacings.
    ScrollView::set_delegate(delegate);
    delegate_ = std::move(delegate);
    invalidate();
}

void CollectionView::invalidate() {
    // Only marks; prepare runs on the next ensure_layout, from a layout pass or a query.
    layout_valid_ = false;
    set_needs_layout();
}

void CollectionView::register_cell(const std::string& identifier, CellFactory factory) {
    cell_factories_[identifier] = std::move(factory);
}

void CollectionView::register_supplementary_view(const std::string& kind,
                                                 const std::string& identifier,
                                                 SupplementaryFactory factory) {
    supplementary_factories_[{kind, identifier}] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeue_reusable_cell(
    const std::string& identifier,
    const IndexPath&) {
    // The index path is not used: any queued cell of the identifier serves.
    if (auto cell = cells_.dequeue(identifier))
        return cell;
    auto factory = cell_factories_.find(identifier);
    if (factory == cell_factories_.end() || !factory->second)
        return nullptr;
    auto cell = factory->second();
    // The identifier is stamped on the view so it can be filed under it when it is queued again.
    if (cell)
        cell->set_reuse_identifier(identifier);
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeue_reusable_supplementary_view(
    const std::string& kind,
    const std::string& identifier,
    const IndexPath&) {
    const auto key = std::make_pair(kind, identifier);
    // Kind plus identifier is the same pair recycle_supplementary files views under.
    if (auto view = supplementary_queue_.dequeue(key))
        return view;
    auto factory = supplementary_factories_.find(key);
    if (factory == supplementary_factories_.end() || !factory->second)
        return nullptr;
    auto view = factory->second();
    if (view)
        view->set_reuse_identifier(identifier);
    return view;
}

size_t CollectionView::reusable_cell_count() const {
    return cells_.queued_count();
}

void CollectionView::reload_data() {
    // Every shown view goes back to its queue so the data source rebuilds all of them; selection
    // and any pending press are dropped since their paths may now name other items.
    drop_all_views();
    selected_.reset();
    cells_.cancel_press();
    layout_valid_ = false;
    // Prepares at once so counts and frames are current right after the call; tiling waits for the
    // layout pass.
    ensure_layout();
    set_needs_layout();
}

void CollectionView::reload_items_at(const std::vector<IndexPath>&) {
    reload_data();
}

void CollectionView::insert_items_at(const std::vector<IndexPath>&) {
    reload_data();
}

void CollectionView::delete_items_at(const std::vector<IndexPath>&) {
    reload_data();
}

void CollectionView::ensure_layout() {
    // Bounds size, not origin, is compared, so scrolling alone does not re-prepare while a resize
    // does.
    if (layout_valid_ && prepared_for_ == bounds().size)
        return;
    layout_valid_ = true;
    prepared_for_ = bounds().size;
    layout_->prepare(*this);
    set_content_size(layout_->content_size());
    // Cells of items that no longer exist leave.
    cells_.recycle_if(
        [&](const IndexPath& path) { return path.row >= layout_->number_of_items(path.section); });
}

int CollectionView::number_of_sections() {
    // Each query prepares first, so answers are valid even before the first layout pass.
    ensure_layout();
    return layout_->number_of_sections();
}

int CollectionView::number_of_items_in_section(int section) {
    ensure_layout();
    return layout_->number_of_items(section);
}

Rect CollectionView::frame_for_item_at(const IndexPath& path) {
    ensure_layout();
    return layout_->frame_for_item(path);
}

void CollectionView::recycle_supplementary(const std::shared_ptr<CollectionReusableView>& view,
                                           const std::string& kind) {
    view->remove_from_superview();
    // A view without a reuse identifier is only removed, never queued.
    if (!view->reuse_identifier().empty())
        supplementary_queue_.enqueue({kind, view->reuse_identifier()}, view);
}

void CollectionView::drop_all_views() {
    cells_.recycle_all();
    // The map is moved out and then cleared, since a moved-from map is valid but not guaranteed
    // empty.
    auto supplementary = std::move(visible_supplementary_);
    visible_supplementary_.clear();
    for (const auto& [key, view] : supplementary)
        recycle_supplementary(view, key.kind);
}

void CollectionView::layout_subviews() {
    // ensure_layout runs after ScrollView's pass to catch a bounds size change before tiling.
    ScrollView::layout_subviews();
    ensure_layout();
    tile();
}

void CollectionView::tile() {
    const Rect visible = bounds();
    const auto wanted_paths = layout_->items_in_rect(visible);
    const std::set<IndexPath> wanted(wanted_paths.begin(), wanted_paths.end());
    // Cells leaving are recycled before the loop asks the data source for new ones, so its dequeue
    // calls can reuse them in this same pass.
    cells_.recycle_if([&](const IndexPath& path) { return !wanted.count(path); });
    auto ds = data_source();
    for (const IndexPath& path : wanted) {
        // A cell already shown keeps its view and only takes a fresh frame, which may have moved
        // after a re-prepare.
        if (auto cell = cells_.find(path)) {
            cell->set_frame(layout_->frame_for_item(path));
            continue;
        }
        std::shared_ptr<CollectionViewCell> cell = ds ? ds->cell_for_item_at(*this, path) : nullptr;
        if (!cell)
            cell = View::make<CollectionViewCell>();  // a data source without a cell: blank
        cell->set_frame(layout_->frame_for_item(path));
        // A selected item scrolled back into view shows selected, since new cells read selected_.
        cell->set_selected(selected_ == path);
        // Index 0 puts cells behind other subviews, such as headers and footers added later with
        // add_subview.
        insert_subview_at(cell, 0);
        cells_.insert(path, cell);
        // The delegate hears only of newly added cells, not of ones reframed.
        if (auto d = delegate())
            d->will_display_cell(*this, *cell, path);
    }

    std::set<SupplementaryKey> wanted_supplementary;
    // An empty frame means the layout gave this section no header or footer, so it is never
    // requested.
    for (int s = 0; s < layout_->number_of_sections(); ++s) {
        for (const char* kind : {kSectionHeader, kSectionFooter}) {
            const Rect frame = kind == kSectionHeader ? layout_->frame_for_header(s)
                                                      : layout_->frame_for_footer(s);
            if (!frame.is_empty() && frame.intersects(visible))
                wanted_supplementary.insert({kind, s});
        }
    }
    // Erase answers the next iterator, keeping the loop valid while unwanted views are removed and
    // recycled.
    for (auto it = visible_supplementary_.begin(); it != visible_supplementary_.end();) {
        if (wanted_supplementary.count(it->first)) {
            ++it;
            continue;
        }
        auto view = it->second;
        const std::string kind = it->first.kind;
        it = visible_supplementary_.erase(it);
        recycle_supplementary(view, kind);
    }
    for (const SupplementaryKey& key : wanted_supplementary) {
        const Rect frame = key.kind == kSectionHeader ? layout_->frame_for_header(key.section)
                                                      : layout_->frame_for_footer(key.section);
        auto it = visible_supplementary_.find(key);
        if (it == visible_supplementary_.end()) {
            // The data source is asked only for views not already shown; headers and footers get
            // row 0 of their section.
            auto view = ds ? ds->view_for_supplementary_element(*this, key.kind,
                                                                IndexPath::for_item(0, key.section))
                           : nullptr;
            // Nothing is kept on a null answer, so the data source is asked again on the next
            // tile.
            if (!view)
                continue;
            add_subview(view);
            it = visible_supplementary_.emplace(key, std::move(view)).first;
        }
        it->second->set_frame(frame);
    }
}

std::shared_ptr<CollectionViewCell> CollectionView::cell_for_item_at(const IndexPath& path) {
    // Runs any pending layout first so cells exist for the current bounds; an item off screen has
    // no cell and gives null.
    layout_if_needed();
    return cells_.find(path);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visible_cells() {
    layout_if_needed();
    return cells_.cells();
}

std::vector<IndexPath> CollectionView::index_paths_for_visible_items() {
    layout_if_needed();
    return cells_.index_paths();
}

std::optional<IndexPath> CollectionView::index_path_for_cell(const CollectionViewCell& cell) const {
    return cells_.index_path_for(cell);
}

std::optional<IndexPath> CollectionView::index_path_for_item_at_point(Point point) {
    ensure_layout();
    // The 1 by 1 rect finds candidates and contains keeps only an item whose frame holds the point
    // itself; the first in section and row order wins.
    for (const IndexPath& path : layout_->items_in_rect(Rect(point.x, point.y, 1, 1)))
        if (layout_->frame_for_item(path).contains(point))
            return path;
    return std::nullopt;
}

void CollectionView::scroll_to_item_at(const IndexPath& path,
                                       CollectionViewScrollPosition position,
                                       bool animated) {
    const Rect item = frame_for_item_at(path);
    // An empty frame means the path names no item, so nothing scrolls.
    if (item.is_empty())
        return;
    const Rect b = bounds();
    const EdgeInsets inset = content_inset();
    Point offset = content_offset();
    switch (position) {
        case CollectionViewScrollPosition::None:
            scroll_rect_to_visible(item, animated);
            return;
        case CollectionViewScrollPosition::Top:
            offset.y = item.y() - inset.top;
            break;
        case CollectionViewScrollPosition::CenteredVertically:
            // Centres the item in the height left after insets. Example: height 500, insets 20 and
            // 30, mid_y 1000: 1000 − 450/2 − 20 = 755, and 755 + 20 + 225 = 1000.
            offset.y = item.mid_y() - (b.height() - inset.top - inset.bottom) / 2 - inset.top;
            break;
        case CollectionViewScrollPosition::Bottom:
            offset.y = item.max_y() - b.height() + inset.bottom;
            break;
        case CollectionViewScrollPosition::Left:
            offset.x = item.x() - inset.left;
            break;
        case CollectionViewScrollPosition::CenteredHorizontally:
            offset.x = item.mid_x() - (b.width() - inset.left - inset.right) / 2 - inset.left;
            break;
        case CollectionViewScrollPosition::Right:
            offset.x = item.max_x() - b.width() + inset.right;
            break;
    }
    const Point lo = minimum_content_offset();
    const Point hi = maximum_content_offset();
    // Clamping keeps the offset within the content's range, so an item near an end scrolls only as
    // far as the content allows.
    offset = {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
    set_content_offset(offset, animated);
}

void CollectionView::select_item_at(const std::optional<IndexPath>& path,
                                    bool animated,
                                    CollectionViewScrollPosition position) {
    // The old selection is cleared first, so a null or invalid path leaves no selection.
    if (selected_) {
        if (auto cell = cells_.find(*selected_))
            cell->set_selected(false);
        selected_.reset();
    }
    if (!path || frame_for_item_at(*path).is_empty())
        return;
    selected_ = path;
    if (auto cell = cells_.find(*path))
        cell->set_selected(true);
    if (position != CollectionViewScrollPosition::None)
        scroll_to_item_at(*path, position, animated);
}

void CollectionView::deselect_item_at(const IndexPath& path, bool) {
    // Any other path, or no selection, is a no-op; the animated flag is not used.
    if (selected_ != path)
        return;
    selected_.reset();
    if (auto cell = cells_.find(path))
        cell->set_selected(false);
}

void CollectionView::touches_began(const Touch& touch) {
    // While decelerating the touch goes to the scroll view and presses no item.
    if (is_decelerating()) {
        ScrollView::touches_began(touch);
        return;
    }
    // With selection off, nullopt is pressed so no item takes the touch.
    cells_.press(allows_selection_ ? cells_.index_path_for_touch(*this, touch) : std::nullopt);
}

void CollectionView::touches_ended(const Touch& touch) {
    if (auto path = cells_.release(cells_.index_path_for_touch(*this, touch)))
        select_by_user(*path);
}

void CollectionView::touches_cancelled(const Touch&) {
    // Drops the pending press, so no selection follows.
    cells_.cancel_press();
}

void CollectionView::select_by_user(const IndexPath& path) {
    auto d = delegate();
    if (d && !d->should_select_item_at(*this, path))
        return;
    // Tapping the already selected item skips deselection but still reports did_select again; a
    // different old item is deselected and reported first.
    if (selected_ && *selected_ != path) {
        const IndexPath old = *selected_;
        deselect_item_at(old, false);
        if (d)
            d->did_deselect_item_at(*this, old);
    }
    selected_ = path;
    if (auto cell = cells_.find(path))
        cell->set_selected(true);
    if (d)
        d->did_select_item_at(*this, path);
}

}  // namespace lx

/*
 * Lays out scrolling sections of rows from a weakly held data source and delegate.
 * rebuild_geometry asks them for counts and heights and stores each section's header, row and
 * footer offsets in sections_, along with the content size. Every setter only invalidates, and
 * ensure_geometry rebuilds on the next query or layout. layout_subviews then tiles: it keeps cells
 * only for rows that intersect the bounds, asking the data source for missing ones, and creates,
 * pins and removes the section header and footer views the same way. Touches press and release
 * rows through cells_, and a release becomes a selection reported to the delegate.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <set>

#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

namespace lx {

namespace {

// These title heights apply when a section has a title but neither a delegate height nor a fixed
// height; an untitled grouped section still gets kGroupedSpacing.
constexpr double kPlainTitleHeight = 22;
constexpr double kGroupedTitleHeight = 38;
constexpr double kGroupedSpacing = 18;
constexpr Color kPlainHeaderBackground = Color::rgb255(247, 247, 247);
constexpr Color kGroupedBackground = Color::rgb255(239, 239, 244);
constexpr Color kGroupedHeaderText = Color::rgb255(109, 109, 114);

}  // namespace

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    set_background_color(style == TableViewStyle::Grouped ? kGroupedBackground : Color::white());
    // Tables bounce even when their rows fit, so a short list can still be pulled to refresh.
    set_always_bounce_vertical(true);
}

TableView::~TableView() = default;

void TableView::set_data_source(std::weak_ptr<TableViewDataSource> data_source) {
    // Nothing is asked of the new source yet; its counts and heights are fetched on the next query
    // or layout.
    data_source_ = std::move(data_source);
    invalidate_geometry();
}

void TableView::set_delegate(std::weak_ptr<TableViewDelegate> delegate) {
    // The delegate is also handed to the scroll view base, so the same object gets scroll
    // callbacks as well as table ones.
    ScrollView::set_delegate(delegate);
    delegate_ = std::move(delegate);
    invalidate_geometry();
}

void TableView::set_row_height(double height) {
    row_height_ = height;
    invalidate_geometry();
}

void TableView::set_section_header_height(double height) {
    section_header_height_ = height;
    invalidate_geometry();
}

void TableView::set_section_footer_height(double height) {
    section_footer_height_ = height;
    invalidate_geometry();
}

void TableView::set_separator_style(TableViewCellSeparatorStyle style) {
    // Separator settings need no geometry rebuild, because each layout pass reapplies
    // separator_for to every visible cell.
    separator_style_ = style;
    set_needs_layout();
}

void TableView::set_separator_color(Color color) {
    separator_color_ = color;
    set_needs_layout();
}

void TableView::set_separator_inset(EdgeInsets inset) {
    separator_inset_ = inset;
    set_needs_layout();
}

void TableView::set_table_header_view(std::shared_ptr<View> view) {
    replace_table_view(table_header_view_, std::move(view));
}

void TableView::set_table_footer_view(std::shared_ptr<View> view) {
    replace_table_view(table_footer_view_, std::move(view));
}

void TableView::replace_table_view(std::shared_ptr<View>& slot, std::shared_ptr<View> view) {
    // The old view is detached first so it does not stay in the view tree. Passing null just
    // empties the slot. Geometry is invalidated because the header view's height sets where the
    // first section starts.
    if (slot)
        slot->remove_from_superview();
    slot = std::move(view);
    if (slot)
        add_subview(slot);
    invalidate_geometry();
}

void TableView::invalidate_geometry() {
    geometry_valid_ = false;
    set_needs_layout();
}

// Data --------------------------------------------------------------------------------------

void TableView::reload_data() {
    // Drops every cell and section view, clears the selection and any pending press, and rebuilds
    // geometry now, so counts queried right after this call already reflect the new data.
    drop_all_cells();
    selected_.reset();
    cells_.cancel_press();
    rebuild_geometry();
    set_needs_layout();
}

void TableView::reload_rows_at(const std::vector<IndexPath>& index_paths) {
    // Only the listed rows lose their cells, so the data source is asked for them again at the
    // next layout, while other visible rows keep theirs. All geometry is rebuilt because any
    // height may have changed.
    for (const IndexPath& path : index_paths)
        cells_.recycle(path);
    rebuild_geometry();
    set_needs_layout();
}

void TableView::insert_rows_at(const std::vector<IndexPath>&) {
    // Row and section insertions, deletions and section reloads all fall back to a full reload,
    // which also clears the selection.
    reload_data();
}

void TableView::delete_rows_at(const std::vector<IndexPath>&) {
    reload_data();
}

void TableView::reload_sections(const std::vector<int>&) {
    reload_data();
}

void TableView::insert_sections(const std::vector<int>&) {
    reload_data();
}

void TableView::delete_sections(const std::vector<int>&) {
    reload_data();
}

void TableView::end_updates() {
    // Rebuilds heights without dropping any cell or the selection.
    rebuild_geometry();
    set_needs_layout();
}

int TableView::number_of_sections() {
    ensure_geometry();
    return static_cast<int>(sections_.size());
}

int TableView::number_of_rows_in_section(int section) {
    ensure_geometry();
    // An out-of-range section reports 0 rows, which makes valid() reject every path in it.
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].row_y.size());
}

bool TableView::valid(const IndexPath& path) {
    // number_of_rows_in_section runs ensure_geometry, so callers that check valid() may index
    // sections_ afterwards.
    return path.section >= 0 && path.row >= 0 && path.row < number_of_rows_in_section(path.section);
}

void TableView::ensure_geometry() {
    if (!geometry_valid_)
        rebuild_geometry();
}

// Height comes from the first source that answers: a delegate height (negatives become 0), then a
// fixed height above 0, then a title-based height, else the grouped spacing or 0. For example, an
// untitled grouped section with nothing else set gets 18. A delegate answer of 0 wins even over a
// title.
double TableView::header_height(int section, bool footer) {
    auto d = delegate();
    if (d) {
        auto h = footer ? d->height_for_footer_in_section(*this, section)
                        : d->height_for_header_in_section(*this, section);
        if (h)
            return std::max(0.0, *h);
    }
    const double fixed = footer ? section_footer_height_ : section_header_height_;
    if (fixed > 0)
        return fixed;
    auto ds = data_source();
    const bool titled = ds && (footer ? ds->title_for_footer_in_section(*this, section)
                                      : ds->title_for_header_in_section(*this, section));
    if (titled)
        return style_ == TableViewStyle::Plain ? kPlainTitleHeight : kGroupedTitleHeight;
    return style_ == TableViewStyle::Grouped ? kGroupedSpacing : 0;
}

void TableView::rebuild_geometry() {
    // The flag is set before any callback, so a data source or delegate that queries the table
    // during the rebuild starts no second rebuild; such queries see only the sections built so
    // far.
    geometry_valid_ = true;
    sections_.clear();
    auto ds = data_source();
    auto d = delegate();
    // Rows start below the table header view, at its current frame height.
    double y = table_header_view_ ? table_header_view_->frame().height() : 0;
    const int count = ds ? std::max(0, ds->number_of_sections(*this)) : 0;
    sections_.reserve(static_cast<size_t>(count));
    for (int s = 0; s < count; ++s) {
        Section section;
        section.header_y = y;
        section.header_h = header_height(s, false);
        y += section.header_h;
        const int rows = std::max(0, ds->number_of_rows_in_section(*this, s));
        section.row_y.reserve(static_cast<size_t>(rows));
        section.row_h.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            std::optional<double> h;
            if (d)
                h = d->height_for_row_at(*this, IndexPath::for_row(r, s));
            // A delegate height overrides row_height_, and negatives become 0. For example, with a
            // 22-point header at 0 and three 44-point rows, the rows start at 22, 66 and 110 and
            // the footer at 154.
            const double height = std::max(0.0, h.value_or(row_height_));
            section.row_y.push_back(y);
            section.row_h.push_back(height);
            y += height;
        }
        section.footer_y = y;
        section.footer_h = header_height(s, true);
        y += section.footer_h;
        section.end = y;
        sections_.push_back(std::move(section));
    }
    // Stored so that tile can place the footer view without rebuilding.
    footer_view_y_ = y;
    if (table_footer_view_)
        y += table_footer_view_->frame().height();
    set_content_size({bounds().width(), y});
    // Cells of rows that no longer exist leave.
    cells_.recycle_if([&](const IndexPath& path) {
        return path.section >= count ||
               path.row >=
                   static_cast<int>(sections_[static_cast<size_t>(path.section)].row_y.size());
    });
}

// Geometry ----------------------------------------------------------------------------------

Rect TableView::rect_for_section(int section) {
    ensure_geometry();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    // The section rect spans from its header's top to its footer's end.
    return Rect(0, s.header_y, bounds().width(), s.end - s.header_y);
}

Rect TableView::rect_for_row_at(const IndexPath& path) {
    // valid() has already ensured geometry, so sections_ is current here.
    if (!valid(path))
        return {};
    const Section& s = sections_[static_cast<size_t>(path.section)];
    const auto r = static_cast<size_t>(path.row);
    return Rect(0, s.row_y[r], bounds().width(), s.row_h[r]);
}

Rect TableView::rect_for_header_in_section(int section) {
    ensure_geometry();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return Rect(0, s.header_y, bounds().width(), s.header_h);
}

Rect TableView::rect_for_footer_in_section(int section) {
    ensure_geometry();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return Rect(0, s.footer_y, bounds().width(), s.footer_h);
}

// A plain table's header stays at the top of the view while its section is in view, and is
// pushed up by the end of its section.
Rect TableView::pinned_header_rect(int section) {
    Rect rect = rect_for_header_in_section(section);
    // Grouped tables and sections without a visible header keep the normal rect.
    if (style_ != TableViewStyle::Plain || rect.is_empty())
        return rect;
    const Section& s = sections_[static_cast<size_t>(section)];
    const double top = content_offset().y + content_inset().top;
    // For example, a 22-high header at 100 in a section ending at 300: top 50 leaves it at 100,
    // top 150 pins it at 150, and top 290 gives min(290, 278), so the section's end pushes it up.
    double y = std::max(rect.y(), top);
    y = std::min(y, s.end - rect.height());
    // The header never rises above its own place in the content.
    rect.origin.y = std::max(y, rect.y());
    return rect;
}

// Cells -------------------------------------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::dequeue_reusable_cell(const std::string& identifier) {
    return cells_.dequeue(identifier);
}

size_t TableView::reusable_cell_count() const {
    return cells_.queued_count();
}

void TableView::drop_all_cells() {
    cells_.recycle_all();
    // Header and footer views are removed from the view tree, not kept for reuse.
    for (auto* headers : {&visible_headers_, &visible_footers_}) {
        for (const auto& [section, view] : *headers)
            view->remove_from_superview();
        headers->clear();
    }
}

std::shared_ptr<TableViewCell> TableView::cell_for_row_at(const IndexPath& path) {
    // Lays out pending changes first; rows outside the view have no cell and give null.
    layout_if_needed();
    return cells_.find(path);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visible_cells() {
    layout_if_needed();
    return cells_.cells();
}

std::vector<IndexPath> TableView::index_paths_for_visible_rows() {
    layout_if_needed();
    return cells_.index_paths();
}

std::optional<IndexPath> TableView::index_path_for_cell(const TableViewCell& cell) const {
    // No layout runs, so the result reflects the cells as last tiled.
    return cells_.index_path_for(cell);
}

std::optional<IndexPath> TableView::index_path_for_row_at_point(Point point) {
    ensure_geometry();
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        // Sections are contiguous, so the first one whose span contains the point is the only
        // candidate.
        if (point.y < section.header_y || point.y >= section.end)
            continue;
        // Finds the last row starting at or above the point. For example, with rows at 22 and 66,
        // each 44 high, y = 70 gives row 1, while y = 10 lies in the header and gives nothing.
        auto it = std::upper_bound(section.row_y.begin(), section.row_y.end(), point.y);
        if (it == section.row_y.begin())
            return std::nullopt;
        const auto r = static_cast<size_t>(it - section.row_y.begin() - 1);
        // A point below the last row, in the footer, gives no row.
        if (point.y < section.row_y[r] + section.row_h[r])
            return IndexPath::for_row(static_cast<int>(r), static_cast<int>(s));
        return std::nullopt;
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::header_view_for_section(int section) {
    layout_if_needed();
    auto it = visible_headers_.find(section);
    return it != visible_headers_.end() ? it->second : nullptr;
}

// Callers must pass a valid path with geometry built, because it indexes sections_ directly.
TableViewCell::Separator TableView::separator_for(const IndexPath& path) const {
    TableViewCell::Separator separator;
    if (separator_style_ == TableViewCellSeparatorStyle::None)
        return separator;
    separator.bottom = true;
    separator.color = separator_color_;
    separator.left_inset = separator_inset_.left;
    separator.right_inset = separator_inset_.right;
    if (style_ == TableViewStyle::Grouped) {
        const auto rows = sections_[static_cast<size_t>(path.section)].row_y.size();
        // In grouped tables the first row also draws a top separator, and the last row's bottom
        // separator spans the full width.
        separator.top = path.row == 0;
        if (static_cast<size_t>(path.row) + 1 == rows)
            separator.left_inset = separator.right_inset = 0;
    }
    return separator;
}

// Layout ------------------------------------------------------------------------------------

void TableView::layout_subviews() {
    // The base layout runs first, then geometry is made current before tiling uses sections_.
    ScrollView::layout_subviews();
    ensure_geometry();
    tile();
}

void TableView::tile() {
    const double width = bounds().width();
    // Keeps the content width equal to the view's width without a rebuild.
    if (content_size().width != width)
        set_content_size({width, content_size().height});
    if (table_header_view_) {
        const Rect f = table_header_view_->frame();
        // Only the width is applied. A later change to the header's height is not seen until
        // geometry is rebuilt, because rebuild_geometry read it then.
        table_header_view_->set_frame(Rect(0, 0, width, f.height()));
    }
    if (table_footer_view_) {
        const Rect f = table_footer_view_->frame();
        table_footer_view_->set_frame(Rect(0, footer_view_y_, width, f.height()));
    }
    const Rect visible = bounds();
    // Cells are tiled first, so that headers brought to the front end up above them.
    tile_cells(visible);
    tile_headers(visible, false);
    tile_headers(visible, true);
}

void TableView::tile_cells(const Rect& visible) {
    std::set<IndexPath> wanted;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        // Sections wholly outside the view are skipped.
        if (section.end <= visible.min_y() || section.header_y >= visible.max_y())
            continue;
        // First row whose bottom is below the top of the view.
        auto first = std::upper_bound(section.row_y.begin(), section.row_y.end(), visible.min_y());
        size_t r = first == section.row_y.begin()
                       ? 0
                       : static_cast<size_t>(first - section.row_y.begin() - 1);
        for (; r < section.row_y.size() && section.row_y[r] < visible.max_y(); ++r) {
            // Rows already above the top and zero-height rows get no cell.
            if (section.row_y[r] + section.row_h[r] <= visible.min_y() || section.row_h[r] <= 0)
                continue;
            wanted.insert(IndexPath::for_row(static_cast<int>(r), static_cast<int>(s)));
        }
    }

    // Cells of rows that left the view are recycled before any new cell is requested below.
    cells_.recycle_if([&](const IndexPath& path) { return !wanted.count(path); });

    auto ds = data_source();
    const double width = bounds().width();
    for (const IndexPath& path : wanted) {
        const Section& section = sections_[static_cast<size_t>(path.section)];
        const Rect frame(0, section.row_y[static_cast<size_t>(path.row)], width,
                         section.row_h[static_cast<size_t>(path.row)]);
        // A cell that is already shown is only moved and has its separator refreshed; its selected
        // state is left as it is.
        if (auto cell = cells_.find(path)) {
            cell->set_frame(frame);
            cell->set_separator(separator_for(path));
            continue;
        }
        std::shared_ptr<TableViewCell> cell = ds ? ds->cell_for_row_at(*this, path) : nullptr;
        if (!cell)
            cell = View::make<TableViewCell>();  // a data source without a cell: a blank row
        cell->set_frame(frame);
        cell->set_separator(separator_for(path));
        // A new cell takes its selected state from selected_, so a selection survives scrolling
        // off and back on.
        cell->set_selected(selected_ == path);
        // Inserted at index 0, so cells lie beneath the section views and the table header and
        // footer.
        insert_subview_at(cell, 0);
        cells_.insert(path, cell);
        // will_display_cell is sent only for cells created here, not for ones that were moved.
        if (auto d = delegate())
            d->will_display_cell(*this, *cell, path);
    }
}

void TableView::tile_headers(const Rect& visible, bool footer) {
    auto& shown = footer ? visible_footers_ : visible_headers_;
    std::set<int> wanted;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const int section = static_cast<int>(s);
        const Rect rect =
            footer ? rect_for_footer_in_section(section) : pinned_header_rect(section);
        if (rect.height() > 0 && rect.intersects(visible))
            wanted.insert(section);
    }
    for (auto it = shown.begin(); it != shown.end();) {
        if (wanted.count(it->first)) {
            ++it;
        } else {
            it->second->remove_from_superview();
            it = shown.erase(it);
        }
    }
    for (int section : wanted) {
        auto it = shown.find(section);
        if (it == shown.end()) {
            auto view = make_header_view(section, footer);
            // A section with neither a delegate view nor a title keeps its height but gets no
            // view, and this is tried again on each tile while the section is visible.
            if (!view)
                continue;
            add_subview(view);
            it = shown.emplace(section, std::move(view)).first;
        }
        // The frame is recomputed on every tile so that pinned headers follow the scrolling.
        it->second->set_frame(footer ? rect_for_footer_in_section(section)
                                     : pinned_header_rect(section));
        if (!footer)
            bring_subview_to_front(it->second);
    }
}

std::shared_ptr<View> TableView::make_header_view(int section, bool footer) {
    // A delegate view wins; otherwise a title from the data source becomes a label, and with no
    // title there is no view.
    if (auto d = delegate()) {
        auto view = footer ? d->view_for_footer_in_section(*this, section)
                           : d->view_for_header_in_section(*this, section);
        if (view)
            return view;
    }
    auto ds = data_source();
    if (!ds)
        return nullptr;
    auto title = footer ? ds->title_for_footer_in_section(*this, section)
                        : ds->title_for_header_in_section(*this, section);
    if (!title)
        return nullptr;
    auto view = View::make<View>();
    auto label = View::make<Label>();
    label->set_text(*title);
    // The container view's frame is set later by tile_headers.
    if (style_ == TableViewStyle::Plain) {
        view->set_background_color(kPlainHeaderBackground);
        label->set_font(Font::bold_system(16));
        // The plain title label spans the header's full height with 15-point margins.
        label->set_frame(Rect(15, 0, bounds().width() - 30, header_height(section, footer)));
    } else {
        label->set_font(Font::system(14));
        label->set_text_color(kGroupedHeaderText);
        const double h = header_height(section, footer);
        label->set_frame(footer ? Rect(15, 4, bounds().width() - 30, 20)
                                : Rect(15, std::max(0.0, h - 26), bounds().width() - 30, 20));
    }
    label->set_autoresizing_mask(AutoresizingFlexibleWidth);
    view->add_subview(label);
    return view;
}

// Scrolling and selection -------------------------------------------------------------------

void TableView::scroll_to_row_at(const IndexPath& path,
                                 TableViewScrollPosition position,
                                 bool animated) {
    if (!valid(path))
        return;
    const Rect row = rect_for_row_at(path);
    const EdgeInsets inset = content_inset();
    // The visible height excludes the top and bottom insets.
    const double height = bounds().height() - inset.top - inset.bottom;
    double y = content_offset().y;
    switch (position) {
        case TableViewScrollPosition::None:
            // With None the table only scrolls as far as needed to show the row.
            scroll_rect_to_visible(row, animated);
            return;
        case TableViewScrollPosition::Top:
            y = row.y() - inset.top;
            break;
        case TableViewScrollPosition::Middle:
            // For example, a 44-high row at 200 in a 400-high view with no insets gives 222 - 200
            // = 22.
            y = row.mid_y() - height / 2 - inset.top;
            break;
        case TableViewScrollPosition::Bottom:
            y = row.max_y() - height - inset.top;
            break;
    }
    // The clamp stops rows near either end from scrolling past the content. For example, the
    // bottom position for a row at 0 gives 44 - 400 = -356, which is raised to the minimum.
    y = std::clamp(y, minimum_content_offset().y, maximum_content_offset().y);
    set_content_offset({content_offset().x, y}, animated);
}

void TableView::select_row_at(const std::optional<IndexPath>& path,
                              bool animated,
                              TableViewScrollPosition position) {
    // The old selection is always cleared, so an invalid path or nullopt just deselects.
    // Programmatic selection sends no delegate messages.
    if (selected_) {
        if (auto cell = cell_for_row_at(*selected_))
            cell->set_selected(false, animated);
        selected_.reset();
    }
    if (!path || !valid(*path))
        return;
    selected_ = path;
    if (auto cell = cell_for_row_at(*path))
        cell->set_selected(true, animated);
    if (position != TableViewScrollPosition::None)
        scroll_to_row_at(*path, position, animated);
}

void TableView::deselect_row_at(const IndexPath& path, bool animated) {
    // Only the currently selected path is deselected; any other path is ignored.
    if (selected_ != path)
        return;
    selected_.reset();
    if (auto cell = cells_.find(path))
        cell->set_selected(false, animated);
}

void TableView::touches_began(const Touch& touch) {
    // While the content is still moving, a touch goes to the scroll view base instead of pressing
    // a row.
    if (is_decelerating()) {
        ScrollView::touches_began(touch);
        return;
    }
    // With selection disallowed, the press is given no row.
    cells_.press(allows_selection_ ? cells_.index_path_for_touch(*this, touch) : std::nullopt);
}

void TableView::touches_ended(const Touch& touch) {
    // Selection follows only when cells_.release yields a path for the touch's row.
    if (auto path = cells_.release(cells_.index_path_for_touch(*this, touch)))
        select_by_user(*path);
}

void TableView::touches_cancelled(const Touch&) {
    cells_.cancel_press();
}

void TableView::select_by_user(const IndexPath& path) {
    auto d = delegate();
    // The delegate may redirect or veto the selection; without one the touched row is used as it
    // is.
    std::optional<IndexPath> target = d ? d->will_select_row_at(*this, path) : path;
    if (!target || !valid(*target))
        return;
    // Reselecting the same row sends did_select again without a deselect. A different old row is
    // deselected and then reported.
    if (selected_ && *selected_ != *target) {
        const IndexPath old = *selected_;
        deselect_row_at(old, false);
        if (d)
            d->did_deselect_row_at(*this, old);
    }
    selected_ = target;
    // Selections made by touch set the cell's state without animation.
    if (auto cell = cells_.find(*target))
        cell->set_selected(true);
    if (d)
        d->did_select_row_at(*this, *target);
}

}  // namespace lx

#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusableCells.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace lx {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// A vertical list of rows in sections, drawn from a data source. Row counts and heights are
// read when the data is (re)loaded; cells are asked for only for the rows on screen, at layout.
// A cell that scrolls off screen leaves the table and waits in the reuse queue of its
// identifier until dequeue_reusable_cell hands it out again. Plain tables keep the header of
// the section at the top in view (pinned); grouped tables put spacing between sections.
// A tap on a row highlights it while the finger is down and selects it when the finger lifts
// (a drag that scrolls cancels that).
class TableView : public ScrollView {
public:
    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    const char* class_name() const override { return "TableView"; }
    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> data_source() const { return data_source_.lock(); }
    void set_data_source(std::weak_ptr<TableViewDataSource> data_source);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    // Also the scroll view's delegate.
    void set_delegate(std::weak_ptr<TableViewDelegate> delegate);

    double row_height() const { return row_height_; }
    void set_row_height(double height);
    // A positive height applies to every section the delegate gives no height for; otherwise
    // only titled sections get a header (22 points plain, 38 grouped) and grouped sections get
    // 18 points of spacing.
    double section_header_height() const { return section_header_height_; }
    void set_section_header_height(double height);
    double section_footer_height() const { return section_footer_height_; }
    void set_section_footer_height(double height);

    TableViewCellSeparatorStyle separator_style() const { return separator_style_; }
    void set_separator_style(TableViewCellSeparatorStyle style);
    Color separator_color() const { return separator_color_; }
    void set_separator_color(Color color);
    EdgeInsets separator_inset() const { return separator_inset_; }
    void set_separator_inset(EdgeInsets inset);

    bool allows_selection() const { return allows_selection_; }
    void set_allows_selection(bool allows) { allows_selection_ = allows; }

    const std::shared_ptr<View>& table_header_view() const { return table_header_view_; }
    void set_table_header_view(std::shared_ptr<View> view);
    const std::shared_ptr<View>& table_footer_view() const { return table_footer_view_; }
    void set_table_footer_view(std::shared_ptr<View> view);

    // Reads the counts and heights again and drops every cell on screen (into the reuse
    // queues) and the selection.
    void reload_data();
    // Asks the data source again for these rows' cells and every row's height.
    void reload_rows_at(const std::vector<IndexPath>& index_paths);
    // Row and section changes are shown at once, without animation: they reload the table.
    void insert_rows_at(const std::vector<IndexPath>& index_paths);
    void delete_rows_at(const std::vector<IndexPath>& index_paths);
    void reload_sections(const std::vector<int>& sections);
    void insert_sections(const std::vector<int>& sections);
    void delete_sections(const std::vector<int>& sections);
    // Heights read again at end_updates; the cells on screen stay.
    void begin_updates() {}
    void end_updates();

    int number_of_sections();
    int number_of_rows_in_section(int section);

    // A queued cell of the identifier, prepared for reuse, or nothing.
    std::shared_ptr<TableViewCell> dequeue_reusable_cell(const std::string& identifier);
    // The cell on screen for the row, or nothing. Lays the table out first.
    std::shared_ptr<TableViewCell> cell_for_row_at(const IndexPath& index_path);
    std::vector<std::shared_ptr<TableViewCell>> visible_cells();
    std::vector<IndexPath> index_paths_for_visible_rows();
    std::optional<IndexPath> index_path_for_cell(const TableViewCell& cell) const;
    std::optional<IndexPath> index_path_for_row_at_point(Point point);
    // The header view on screen for the section, or nothing.
    std::shared_ptr<View> header_view_for_section(int section);

    Rect rect_for_section(int section);
    Rect rect_for_row_at(const IndexPath& index_path);
    Rect rect_for_header_in_section(int section);
    Rect rect_for_footer_in_section(int section);

    void scroll_to_row_at(const IndexPath& index_path,
                          TableViewScrollPosition position,
                          bool animated);

    // Selection by code tells the delegate nothing.
    std::optional<IndexPath> index_path_for_selected_row() const { return selected_; }
    void select_row_at(const std::optional<IndexPath>& index_path,
                       bool animated,
                       TableViewScrollPosition position);
    void deselect_row_at(const IndexPath& index_path, bool animated);

    // Cells waiting in the reuse queues (all identifiers).
    size_t reusable_cell_count() const;

    void layout_subviews() override;
    void touches_began(const Touch& touch) override;
    void touches_ended(const Touch& touch) override;
    void touches_cancelled(const Touch& touch) override;

    static constexpr double kDefaultRowHeight = 44;

private:
    struct Section {
        double header_y = 0;
        double header_h = 0;
        std::vector<double> row_y;
        std::vector<double> row_h;
        double footer_y = 0;
        double footer_h = 0;
        double end = 0;
    };

    // Row and section geometry is measured again at the next layout.
    void invalidate_geometry();
    void ensure_geometry();
    void rebuild_geometry();
    double header_height(int section, bool footer);
    bool valid(const IndexPath& index_path);
    void tile();
    void tile_cells(const Rect& visible);
    void tile_headers(const Rect& visible, bool footer);
    Rect pinned_header_rect(int section);
    std::shared_ptr<View> make_header_view(int section, bool footer);
    TableViewCell::Separator separator_for(const IndexPath& index_path) const;
    void drop_all_cells();
    // Swaps the table's header or footer view.
    void replace_table_view(std::shared_ptr<View>& slot, std::shared_ptr<View> view);
    void select_by_user(const IndexPath& index_path);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> data_source_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double row_height_ = kDefaultRowHeight;
    double section_header_height_ = 0;
    double section_footer_height_ = 0;
    TableViewCellSeparatorStyle separator_style_ = TableViewCellSeparatorStyle::SingleLine;
    Color separator_color_ = Color::rgb255(200, 199, 204);
    EdgeInsets separator_inset_{0, 15, 0, 0};
    bool allows_selection_ = true;
    std::shared_ptr<View> table_header_view_;
    std::shared_ptr<View> table_footer_view_;

    bool geometry_valid_ = false;
    std::vector<Section> sections_;
    double footer_view_y_ = 0;
    ReusableCells<TableViewCell> cells_;
    std::map<int, std::shared_ptr<View>> visible_headers_;
    std::map<int, std::shared_ptr<View>> visible_footers_;
    std::optional<IndexPath> selected_;
};

}  // namespace lx

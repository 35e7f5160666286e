/*
 * Tests a table view whose data source and delegate are the same Rows object, which counts the
 * cells it builds and records every selection. The fixture puts a 320×480 table in a root view and
 * sends touches through that root, and it owns a manual clock that the flick test advances one
 * frame at a time. Each test changes `rows` first, then calls reload_data, and only then reads
 * geometry or cells. The tests cover cell reuse while scrolling, per-row heights, pinned and
 * titled section headers, taps against drags and buttons, shrinking data, scrolling to a row, and
 * flick deceleration.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "tests/platform/ui/TouchSequence.h"
#include "tests/support/ManualClockScope.h"

namespace lx {
namespace {

// With no hooks set, `height` gives nullopt and `header` gives nullptr. The table then uses its
// defaults, which make 1000 rows 44000 points tall, so 44 points a row.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // One entry per section, holding that section's row count. The braces make `{1000}` a single
    // section of 1000 rows, not 1000 sections.
    std::vector<int> rows{1000};
    std::function<std::optional<double>(const IndexPath&)> height;
    std::function<std::shared_ptr<View>(int)> header;
    std::optional<double> header_height;
    // Grows only when the reuse queue was empty, so it counts every cell the table has ever had
    // built, whether on screen or queued.
    int cells_made = 0;
    std::vector<IndexPath> selected;

    int number_of_sections(TableView&) override { return static_cast<int>(rows.size()); }
    int number_of_rows_in_section(TableView&, int section) override {
        return rows[static_cast<size_t>(section)];
    }
    std::shared_ptr<TableViewCell> cell_for_row_at(TableView& table,
                                                   const IndexPath& path) override {
        // Asks for a queued cell first and builds one only on a miss, which is what lets
        // `cells_made` show reuse.
        auto cell = table.dequeue_reusable_cell("Row");
        if (!cell) {
            cell = View::make<TableViewCell>(TableViewCellStyle::Default, "Row");
            ++cells_made;
        }
        // Writes "section:row" on every call, so a reused cell's old label is overwritten and
        // visible_texts can tell which row a cell now shows.
        cell->text_label()->set_text(std::to_string(path.section) + ":" + std::to_string(path.row));
        return cell;
    }
    std::optional<double> height_for_row_at(TableView&, const IndexPath& path) override {
        return height ? height(path) : std::nullopt;
    }
    std::optional<double> height_for_header_in_section(TableView&, int) override {
        return header_height;
    }
    std::shared_ptr<View> view_for_header_in_section(TableView&, int section) override {
        return header ? header(section) : nullptr;
    }
    // Appends in call order, so tests can check both which rows were selected and how many times.
    void did_select_row_at(TableView&, const IndexPath& path) override { selected.push_back(path); }
};

struct TableFixture : ::testing::Test {
    // `touches(*root)` needs `root` already built. That holds because `root` is declared above
    // `touches`, and members are built in declaration order, not in initializer-list order.
    TableFixture() : root(View::make(Rect(0, 0, 320, 480))), touches(*root) {
        table = View::make<TableView>(Rect(0, 0, 320, 480));
        // Both roles point at the same shared Rows, so a test can set `rows->rows` and the hooks,
        // then call reload_data to apply them.
        table->set_data_source(rows);
        table->set_delegate(rows);
        root->add_subview(table);
    }

    // Reads each visible row's label in the order index_paths_for_visible_rows returns, so front()
    // and back() give the top and bottom rows.
    std::vector<std::string> visible_texts() {
        std::vector<std::string> texts;
        for (const IndexPath& path : table->index_paths_for_visible_rows())
            texts.push_back(table->cell_for_row_at(path)->text_label()->text());
        return texts;
    }

    test::ManualClockScope clock;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<View> root;
    std::shared_ptr<TableView> table;
    test::TouchSequence touches;
};

TEST_F(TableFixture, OnlyVisibleRowsGetCellsAndScrolledOutCellsAreReused) {
    table->reload_data();
    EXPECT_EQ(table->content_size().height, 44000);
    EXPECT_EQ(table->visible_cells().size(), 11u);  // 480 / 44 rows, the last one partly
    EXPECT_EQ(rows->cells_made, 11);
    EXPECT_EQ(visible_texts().front(), "0:0");

    // Steps the offset by 100 up to 43520, the last offset at which 480 points still fit, and lays
    // out at each step so the rows that scroll off give their cells back to the queue.
    for (double y = 0; y <= 44000 - 480; y += 100)
        table->set_content_offset({0, y}), table->layout_if_needed();
    // Eleven or twelve cells are on screen at a time. A bound of 14 means the cells that scroll
    // out are used again instead of new ones being built.
    EXPECT_LE(rows->cells_made, 14);
    EXPECT_EQ(visible_texts().back(), "0:999");
    // Every cell made is either on screen or queued.
    EXPECT_EQ(table->visible_cells().size() + table->reusable_cell_count(),
              static_cast<size_t>(rows->cells_made));
    for (const auto& cell : table->visible_cells())
        EXPECT_EQ(cell->superview(), table);
}

TEST_F(TableFixture, PerRowHeightsPlaceTheRows) {
    rows->rows = {4};
    // Even rows are 50 tall and odd rows 100, so rows start at 0, 50, 150 and 200 and the content
    // is 300 tall. The point y=160 lies in row 2, which spans 150 to 200.
    rows->height = [](const IndexPath& path) { return path.row % 2 ? 100.0 : 50.0; };
    table->reload_data();
    EXPECT_EQ(table->rect_for_row_at(IndexPath::for_row(0, 0)), Rect(0, 0, 320, 50));
    EXPECT_EQ(table->rect_for_row_at(IndexPath::for_row(1, 0)), Rect(0, 50, 320, 100));
    EXPECT_EQ(table->rect_for_row_at(IndexPath::for_row(3, 0)), Rect(0, 200, 320, 100));
    EXPECT_EQ(table->content_size().height, 300);
    EXPECT_EQ(table->index_path_for_row_at_point({10, 160}), IndexPath::for_row(2, 0));
    EXPECT_EQ(table->cell_for_row_at(IndexPath::for_row(3, 0))->frame().height(), 100);
}

TEST_F(TableFixture, SectionHeaderViewsPinWhileTheirSectionIsInView) {
    // Section 0 header fills 0 to 30 and its ten rows fill 30 to 470 (10×44). That puts section
    // 1's header at 470.
    rows->rows = {10, 10};
    rows->header_height = 30;
    rows->header = [](int section) {
        auto view = View::make();
        view->set_tag(500 + section);
        return view;
    };
    table->reload_data();
    auto first = table->header_view_for_section(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tag(), 500);
    EXPECT_EQ(first->frame(), Rect(0, 0, 320, 30));
    EXPECT_EQ(table->rect_for_row_at(IndexPath::for_row(0, 0)).y(), 30);
    EXPECT_EQ(table->rect_for_header_in_section(1).y(), 30 + 440);

    table->set_content_offset({0, 200});
    // With the offset at 200, section 0 is still in view, so its header sits at the offset itself.
    EXPECT_EQ(table->header_view_for_section(0)->frame().y(), 200);  // pinned at the top
    table->set_content_offset({0, 460});
    // Pushed up by the end of its section (470), just above the next header.
    EXPECT_EQ(table->header_view_for_section(0)->frame().y(), 440);
    EXPECT_EQ(table->header_view_for_section(1)->tag(), 501);
}

TEST_F(TableFixture, TitledSectionsGetADefaultHeader) {
    // Only section 0 has a title. The table gives it a default header 22 tall, and the untitled
    // section gets a header of height 0.
    struct Titled : Rows {
        std::optional<std::string> title_for_header_in_section(TableView&, int s) override {
            return s == 0 ? std::optional<std::string>("收藏") : std::nullopt;
        }
    };
    auto titled = std::make_shared<Titled>();
    titled->rows = {2, 2};
    table->set_data_source(titled);
    table->set_delegate(titled);
    table->reload_data();
    EXPECT_EQ(table->rect_for_header_in_section(0).height(), 22);
    EXPECT_EQ(table->rect_for_header_in_section(1).height(), 0);
    ASSERT_TRUE(table->header_view_for_section(0));
    // The default header shows the title through its first subview.
    EXPECT_EQ(table->header_view_for_section(0)->subviews()[0]->visible_text(), "收藏");
}

TEST_F(TableFixture, TapSelectsTheRowAndADragDoesNot) {
    table->reload_data();
    // y=98 falls in row 2, which spans 88 to 132.
    touches.tap({100, 44 * 2 + 10});
    EXPECT_EQ(rows->selected, (std::vector<IndexPath>{IndexPath::for_row(2, 0)}));
    EXPECT_EQ(table->index_path_for_selected_row(), IndexPath::for_row(2, 0));
    EXPECT_TRUE(table->cell_for_row_at(IndexPath::for_row(2, 0))->is_selected());

    // Starts on row 6 (264 to 308) and moves up 100 points in 5 steps 16 ms apart. Because it is a
    // drag, that row is never highlighted, and lifting after a 0.3 s hold adds no selection.
    touches.drag({100, 300}, {100, 200}, 5, 0.016);
    EXPECT_FALSE(table->cell_for_row_at(IndexPath::for_row(6, 0))->is_highlighted());
    touches.time += 0.3;
    touches.up({100, 200});
    EXPECT_EQ(rows->selected.size(), 1u);
}

TEST_F(TableFixture, AButtonInACellTakesTheTapInsteadOfTheRow) {
    int pressed = 0;
    struct WithButton : Rows {
        std::function<void()> on_press;
        std::shared_ptr<TableViewCell> cell_for_row_at(TableView& table,
                                                       const IndexPath& path) override {
            auto cell = Rows::cell_for_row_at(table, path);
            // Reused cells already have the tag-9 button, so this check keeps each cell at one
            // button.
            if (!cell->content_view()->view_with_tag(9)) {
                auto button = View::make<Button>(Rect(0, 0, 44, 44));
                button->set_tag(9);
                // Captures the WithButton object. `on_press` is set before any tap, so it is never
                // empty when the button fires.
                button->add_action(ControlEventTouchUpInside, [this](Control&) { on_press(); });
                cell->content_view()->add_subview(button);
            }
            return cell;
        }
    };
    auto source = std::make_shared<WithButton>();
    source->on_press = [&] { ++pressed; };
    table->set_data_source(source);
    table->set_delegate(source);
    table->reload_data();
    // (20,20) hits the 44×44 button in row 0 and takes the tap. (200,20) misses the button, so the
    // tap selects row 0.
    touches.tap({20, 20});
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(source->selected.empty());
    touches.tap({200, 20});
    EXPECT_EQ(source->selected.size(), 1u);
}

TEST_F(TableFixture, ReloadAfterTheDataShrinksDropsCellsOfMissingRows) {
    table->reload_data();
    table->layout_if_needed();
    rows->rows = {3};
    // The first reload showed eleven cells. After the second, only the three rows that remain have
    // cells, and the content is 3×44=132 tall.
    table->reload_data();
    EXPECT_EQ(table->visible_cells().size(), 3u);
    EXPECT_EQ(table->content_size().height, 132);
    EXPECT_EQ(table->number_of_rows_in_section(0), 3);
}

TEST_F(TableFixture, ScrollToRowPutsItAtTheTop) {
    table->reload_data();
    // Row 100 starts at 100×44=4400.
    table->scroll_to_row_at(IndexPath::for_row(100, 0), TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->content_offset().y, 4400);
    EXPECT_EQ(visible_texts().front(), "0:100");
    // Row 999's top is at 43956, but the offset is clamped to the last full screen, 43520.
    table->scroll_to_row_at(IndexPath::for_row(999, 0), TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->content_offset().y, 44000 - 480);  // no further than the end
}

// A press, one move and a release read in one turn of a window's loop, microseconds apart (a
// fast mouse, a touchpad flick): the list coasts as far as the move was long, inside its rows,
// with a cell in every row it shows at every frame. A move beyond a fling's speed coasts as far
// as one at it.
TEST_F(TableFixture, AOneEventFlickCoastsInProportionToItsMoveShowingEveryRow) {
    table->reload_data();
    // The content offset where the flick comes to rest.
    auto flick = [&](double move) {
        SCOPED_TRACE(testing::Message() << "a flick of " << move << " points");
        table->set_content_offset({0, 0});
        // Down, move and up are 5 µs apart, so the whole gesture arrives almost at once.
        touches.down({160, 400});
        touches.time += 0.000'005;
        touches.move({160, 400 - move});
        touches.time += 0.000'005;
        touches.up({160, 400 - move});
        // The loop allows up to 600 frames, ten seconds at 60 fps. If deceleration outlives that,
        // the check after the loop fails.
        for (int frame = 0; frame < 600 && table->is_decelerating(); ++frame) {
            clock.advance(1.0 / 60);
            touches.time += 1.0 / 60;
            // Running the main loop lets the deceleration step scheduled for the time just
            // advanced run, and layout then places the cells for the new offset.
            RunLoop::main().drain();
            table->layout_if_needed();
            const double top = table->content_offset().y;
            EXPECT_GE(top, 0);
            EXPECT_LE(top, table->maximum_content_offset().y);
            // The cells tile the visible rows without a gap.
            std::vector<Rect> cells;
            for (const auto& cell : table->visible_cells())
                cells.push_back(cell->frame());
            // Sorted by top, each cell must start no lower than the area already covered. Together
            // they must reach from the offset to 480 points below it.
            std::sort(cells.begin(), cells.end(),
                      [](const Rect& a, const Rect& b) { return a.y() < b.y(); });
            if (cells.empty()) {
                ADD_FAILURE() << "no rows shown at " << top;
                break;
            }
            double shown_to = cells.front().y();
            EXPECT_LE(shown_to, top);
            for (const Rect& cell : cells) {
                EXPECT_LE(cell.y(), shown_to);
                shown_to = std::max(shown_to, cell.max_y());
            }
            EXPECT_GE(shown_to, top + 480);
        }
        EXPECT_FALSE(table->is_decelerating());
        return table->content_offset().y;
    };
    // A 50-point flick is the baseline, and it must coast past its own move.
    const double coast = flick(50);
    EXPECT_GT(coast, 50);
    for (double move : {150.0, 300.0})
        EXPECT_NEAR(flick(move) / coast, move / 50, move / 50 * 0.02) << move;
    // Moves of 1000 and 320 points must end within one point of each other.
    EXPECT_NEAR(flick(1000), flick(320), 1);
}

TEST(TableViewStyleTest, GroupedSectionsAreSpacedAndSeparatorsFollowTheStyle) {
    auto rows = std::make_shared<Rows>();
    rows->rows = {2, 2};
    // In the grouped style each section is set off by 18 points. Section 0's rows fill 18 to 106
    // (2×44), and section 1's header starts 18 below that.
    auto table = View::make<TableView>(Rect(0, 0, 320, 480), TableViewStyle::Grouped);
    table->set_data_source(rows);
    table->set_delegate(rows);
    table->reload_data();
    EXPECT_EQ(table->rect_for_row_at(IndexPath::for_row(0, 0)).y(), 18);
    EXPECT_EQ(table->rect_for_header_in_section(1).y(), 18 + 88 + 18);
    auto first = table->cell_for_row_at(IndexPath::for_row(0, 0));
    auto last = table->cell_for_row_at(IndexPath::for_row(1, 0));
    // Within a section, the first cell has a top separator and a bottom inset of 15, while the
    // last cell's inset is 0.
    EXPECT_TRUE(first->separator().top);
    EXPECT_EQ(first->separator().left_inset, 15);
    EXPECT_EQ(last->separator().left_inset, 0);

    // The separator style only takes effect at the next layout, so layout_if_needed runs before
    // the cell is read.
    table->set_separator_style(TableViewCellSeparatorStyle::None);
    table->layout_if_needed();
    EXPECT_FALSE(table->cell_for_row_at(IndexPath::for_row(0, 0))->separator().bottom);
}

}  // namespace
}  // namespace lx

/*
 * Checks a collection view driven by a flow layout on a 320 by 480 frame: where items, lines and
 * section headers land, how cells are reused while scrolling, and how a tap becomes a selection.
 * Items serves as both data source and delegate, so each test shapes the data through its counts
 * and size fields and reads back cells_made and selected. The fixture sets 100-point items with
 * 10-point spacing on both axes. Each test changes the layout or the counts first and then calls
 * reload_data before asking for frames.
 */
#include <gtest/gtest.h>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/TouchSequence.h"

namespace lx {
namespace {

// Answers every data source and delegate question from its public fields; counts holds one item
// count per section, so the default is a single section of four items.
class Items : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    std::vector<int> counts{4};
    // Optional per-item size; when unset, or when it returns nullopt for an item, the layout's own
    // item size is used, as the 100-point items in the second test show.
    std::function<std::optional<Size>(const IndexPath&)> size;
    // Bumped by the cell factory the fixture registers, so it counts cells actually built rather
    // than cells dequeued.
    int cells_made = 0;
    std::vector<IndexPath> selected;

    int number_of_sections(CollectionView&) override { return static_cast<int>(counts.size()); }
    int number_of_items_in_section(CollectionView&, int section) override {
        // The section is an unchecked index into counts, so only sections below number_of_sections
        // may be asked for.
        return counts[static_cast<size_t>(section)];
    }
    std::shared_ptr<CollectionViewCell> cell_for_item_at(CollectionView& view,
                                                         const IndexPath& path) override {
        // Dequeues under the identifier the fixture registers; the factory behind that identifier
        // is what bumps cells_made.
        return view.dequeue_reusable_cell("Item", path);
    }
    std::shared_ptr<CollectionReusableView> view_for_supplementary_element(
        CollectionView& view,
        const std::string& kind,
        const IndexPath& path) override {
        return view.dequeue_reusable_supplementary_view(kind, "Header", path);
    }
    std::optional<Size> size_for_item_at(CollectionView&,
                                         CollectionViewFlowLayout&,
                                         const IndexPath& path) override {
        return size ? size(path) : std::nullopt;
    }
    // Records each selection in order, so a tap that hits nothing leaves the vector unchanged.
    void did_select_item_at(CollectionView&, const IndexPath& path) override {
        selected.push_back(path);
    }
};

struct CollectionFixture : ::testing::Test {
    CollectionFixture() {
        layout->set_item_size({100, 100});
        layout->set_minimum_interitem_spacing(10);
        layout->set_minimum_line_spacing(10);
        // The view is built with layout, so the settings above apply from the first reload; layout
        // and items come from member initialisers and already exist when the constructor body
        // runs.
        view = View::make<CollectionView>(Rect(0, 0, 320, 480), layout);
        view->set_data_source(items);
        view->set_delegate(items);
        // Captures this to reach items; the factory only counts and then returns a plain cell.
        view->register_cell("Item", [this] {
            ++items->cells_made;
            return View::make<CollectionViewCell>();
        });
        view->register_supplementary_view(CollectionView::kSectionHeader, "Header",
                                          [] { return View::make<CollectionReusableView>(); });
    }

    std::shared_ptr<CollectionViewFlowLayout> layout = std::make_shared<CollectionViewFlowLayout>();
    std::shared_ptr<Items> items = std::make_shared<Items>();
    std::shared_ptr<CollectionView> view;
};

TEST_F(CollectionFixture, VerticalFlowFillsLinesAndSpreadsThem) {
    layout->set_section_inset({5, 5, 5, 5});
    view->reload_data();
    // 310 points of room hold two 100-point items; the 110 left over goes between them.
    EXPECT_EQ(view->frame_for_item_at(IndexPath::for_item(0, 0)), Rect(5, 5, 100, 100));
    EXPECT_EQ(view->frame_for_item_at(IndexPath::for_item(1, 0)), Rect(215, 5, 100, 100));
    EXPECT_EQ(view->frame_for_item_at(IndexPath::for_item(2, 0)), Rect(5, 115, 100, 100));
    // Four items make two lines of two; the height adds both insets, two lines and one line
    // spacing, and the width stays the view's 320.
    EXPECT_EQ(view->content_size(), (Size{320, 5 + 100 + 10 + 100 + 5}));
}

TEST_F(CollectionFixture, ALoneItemSitsAtTheLeadingInsetAndItemsCentreOnTheirLine) {
    items->counts = {4};
    items->size = [](const IndexPath& path) {
        return path.item() == 1 ? std::optional<Size>(Size{100, 60}) : std::nullopt;
    };
    view->reload_data();
    // Items 0 to 2 fill the first line exactly (3 × 100 + 2 × 10 = 320), so nothing is spread. The
    // 60-point item is centred in the 100-point line, (100 − 60) / 2 = 20 down, and item 3 starts
    // the next line at 110, alone at x 0.
    EXPECT_EQ(view->frame_for_item_at(IndexPath::for_item(1, 0)), Rect(110, 20, 100, 60));
    EXPECT_EQ(view->frame_for_item_at(IndexPath::for_item(3, 0)), Rect(0, 110, 100, 100));
}

TEST_F(CollectionFixture, HorizontalFlowStacksColumns) {
    layout->set_scroll_direction(CollectionViewScrollDirection::Horizontal);
    layout->set_item_size({100, 200});
    items->counts = {5};
    view->reload_data();
    // Two 200-point items fit down 480 points; the 60 left over goes between them.
    EXPECT_EQ(view->frame_for_item_at(IndexPath::for_item(0, 0)), Rect(0, 0, 100, 200));
    EXPECT_EQ(view->frame_for_item_at(IndexPath::for_item(1, 0)), Rect(0, 280, 100, 200));
    EXPECT_EQ(view->frame_for_item_at(IndexPath::for_item(2, 0)), Rect(110, 0, 100, 200));
    // Five items in columns of two need three columns with two line spacings between them; the
    // height stays the view's 480.
    EXPECT_EQ(view->content_size(), (Size{100 * 3 + 10 * 2, 480}));
}

TEST_F(CollectionFixture, SectionHeadersComeBeforeTheirItems) {
    layout->set_header_reference_size({0, 40});
    items->counts = {3, 3};
    view->reload_data();
    // Section 0's 40-point header pushes its items down. Its single line ends at 140 and section
    // 1's header takes 140 to 180, so that section's first item sits at 180.
    EXPECT_EQ(view->frame_for_item_at(IndexPath::for_item(0, 0)).y(), 40);
    EXPECT_EQ(view->frame_for_item_at(IndexPath::for_item(0, 1)).y(), 40 + 100 + 40);
    // Laying out adds the header views as subviews; they are told apart from cells by class name,
    // and one 40-point header is expected per section.
    view->layout_if_needed();
    int headers = 0;
    for (const auto& sub : view->subviews())
        if (std::string(sub->class_name()) == "CollectionReusableView") {
            ++headers;
            EXPECT_EQ(sub->frame().height(), 40);
        }
    EXPECT_EQ(headers, 2);
}

TEST_F(CollectionFixture, CellsAreReusedAfterScrolling) {
    items->counts = {300};
    view->reload_data();
    const size_t on_screen = view->visible_cells().size();
    EXPECT_EQ(on_screen, 15u);  // 3 per line, 5 lines touch 480 points
    // Scrolls 150 points at a time through 100 lines at a 110-point pitch, which is the whole
    // height of 300 items in lines of three, laying out after each step.
    for (double y = 0; y < 100 * 110; y += 150)
        view->set_content_offset({0, y}), view->layout_if_needed();
    // 21 is the 15 cells first built plus six more; building a cell for every item shown would go
    // far past it, so cells that leave the screen must be dequeued again.
    EXPECT_LE(items->cells_made, 21);
    EXPECT_GT(view->reusable_cell_count(), 0u);
}

TEST_F(CollectionFixture, TapSelectsAnItem) {
    // The view sits in a root view so the touch sequence has a hierarchy to deliver into.
    auto root = View::make(Rect(0, 0, 320, 480));
    root->add_subview(view);
    view->reload_data();
    test::TouchSequence touches(*root);
    // (160, 50) falls in item 1, which spans x 110 to 210 on the first line.
    touches.tap({160, 50});
    EXPECT_EQ(items->selected, (std::vector<IndexPath>{IndexPath::for_item(1, 0)}));
    EXPECT_EQ(view->index_path_for_selected_item(), IndexPath::for_item(1, 0));
    EXPECT_TRUE(view->cell_for_item_at(IndexPath::for_item(1, 0))->is_selected());
    touches.tap({160, 300});  // below the items: nothing
    EXPECT_EQ(items->selected.size(), 1u);
}

}  // namespace
}  // namespace lx

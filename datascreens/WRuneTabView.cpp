/*
 * Drives the rune page. A tap on the foot menu sets `filter_` to a level word, and each refresh
 * clears the shown sections, starts the loading state and hands a rebuild to the global queue
 * through `rebuild_`. That rebuild reloads the rune manager's data if it must, then makes one
 * section per colour that has runes at the level. A main-thread callback, which holds the page
 * only weakly, swaps the result in whole and ends loading. Every data source and delegate answer
 * reads only `sections_`, so one reload never mixes two lists. Scroll events go on to the
 * WHFTableView, and a tapped rune opens its detail.
 */
#include "datascreens/WRuneTabView.h"

#include <utility>

#include "datascreens/WDataColors.h"
#include "datascreens/WDataTabLoading.h"
#include "datascreens/WDetailOpening.h"
#include "datascreens/WItemTabView.h"
#include "datascreens/WMainRuneCell.h"
#include "datascreens/WTileRows.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "toolkit/WHFTableView.h"

namespace {

using WDataColors::kAccent;
using WDataColors::kNoticeBlue;

// One reuse identifier for every rune row, used both to dequeue a cell and to make one, so reused
// cells always match.
const char* const kRuneRowCellId = "RCell";

// actionClickFilter reads a tile's index as its tag minus this value: tag 302 is words[2], "三级".
constexpr int kTileButtonTag = 300;

// A one-line header label at x, as wide as its text measures within 200 points and `height`.
std::shared_ptr<lx::Label> make_header_label(const std::string& text,
                                             double x,
                                             double y,
                                             double height,
                                             double font_size,
                                             lx::Color color) {
    // The label starts 200 wide only so it can be measured; it is then narrowed so that the next
    // label can start at its max_x.
    auto label = lx::View::make<lx::Label>(lx::Rect(x, y, 200, height));
    label->set_font(lx::Font::bold_system(font_size));
    label->set_text_color(color);
    label->set_text_alignment(lx::TextAlignment::Left);
    label->set_text(text);
    const double width = lx::TextLayout::measure(text, label->font(), 200, 1, height).width;
    label->set_frame(lx::Rect(x, y, width, height));
    return label;
}

}  // namespace

// The tile count comes from the cell, so the row count and the row slices match what a cell draws.
// `sections_` starts empty but not null, so the table sees zero sections before the first rebuild.
WRuneTabView::WRuneTabView()
    : cnt_per_row_(WMainRuneCell::tiles_per_row()), sections_(std::make_shared<Sections>()) {}

const std::vector<std::string>& WRuneTabView::foot_menu_words() {
    // The vector is never destroyed, so the reference stays valid to the end of the program. Its
    // order is the menu's tile order.
    static const auto* words = new std::vector<std::string>{"五级", "四级", "三级", "二级", "一级"};
    return *words;
}

const std::vector<WRuneTabView::Colour>& WRuneTabView::colours() {
    // This order is the section order. `word` is used both in the rune query and in the header.
    static const auto* list = new std::vector<Colour>{
        {"红色", "rune_1.jpg", "攻击 攻速 暴击"},
        {"蓝色", "rune_5.jpg", "生命 吸血 功能"},
        {"绿色", "rune_8.jpg", "防御 穿透 功能"},
    };
    return *list;
}

std::shared_ptr<const WRuneTabView::Sections> WRuneTabView::setup_data_with_filter_pro(
    const std::string& level,
    const std::vector<std::string>& props) {
    // Each call builds a new object and shares nothing but the rune manager, which is what lets
    // refreshData run it off the main thread.
    auto built = std::make_shared<Sections>();
    built->level = level;
    for (const auto& colour : colours()) {
        auto runes = WRuneDataMng::shareInstance().get_rune_list_pro({level, colour.word}, props);
        // A colour with no runes gets no section, so the indexes shift: with blue empty, section 1
        // is green.
        if (!runes.empty())
            built->list.push_back({colour, std::move(runes)});
    }
    return built;
}

std::shared_ptr<WRuneTabView> WRuneTabView::self() {
    // Valid only once the page is owned by a shared_ptr.
    return std::static_pointer_cast<WRuneTabView>(shared_from_this());
}

void WRuneTabView::setupView_frame(const std::shared_ptr<lx::ViewController>& parent,
                                   lx::Rect frame) {
    // The base runs first so that the frame is set before setup_view reads bounds().
    WBaseTabView::setupView_frame(parent, frame);
    set_background_color(lx::Color::clear());
    setup_view();
}

void WRuneTabView::setup_view() {
    // The table must exist before refreshData, because adopt_sections ends the loading on
    // `table_`.
    table_ = WDataTabLoading::add_table(self(), WItemTabView::kFootHeight);
    init_foot_menu();
    refreshData(*table_);
}

void WRuneTabView::init_foot_menu() {
    // The menu holds the page weakly, so it does not keep the page alive; a tap after the page is
    // gone does nothing.
    std::weak_ptr<WRuneTabView> weak = self();
    view_foot_ =
        WItemTabView::make_tier_menu(bounds(), foot_menu_words(), [weak](lx::Control& sender) {
            if (auto page = weak.lock())
                page->actionClickFilter(sender);
        });
    add_subview(view_foot_);
}

void WRuneTabView::actionClickFilter(lx::Control& button) {
    const auto& words = foot_menu_words();
    const int index = button.tag() - kTileButtonTag;
    // A tag below 300, or one past the last word, is ignored: tag 304 is "一级", and tag 305
    // returns.
    if (button.tag() < kTileButtonTag || index >= static_cast<int>(words.size()))
        return;
    WItemTabView::select_tier_tile(*view_foot_, words.size(), index);
    filter_ = words[index];
    refreshData(*table_);
}

void WRuneTabView::refreshData(WHFTableView& table) {
    // The new level shows at once with no sections, so the old list is never shown under the new
    // level while loading.
    sections_ = std::make_shared<Sections>(Sections{filter_, {}});
    WDataTabLoading::begin(table);

    std::weak_ptr<WRuneTabView> weak = self();
    rebuild_.start(
        lx::DispatchQueue::global(),
        [level = filter_] {
            WRuneDataMng::shareInstance().check_force_reload_data();
            return setup_data_with_filter_pro(level, {});
        },
        [weak](std::shared_ptr<const Sections> built) {
            // If the page is gone by the time the build finishes, the result is dropped.
            if (auto page = weak.lock())
                page->adopt_sections(std::move(built));
        });
}

void WRuneTabView::adopt_sections(std::shared_ptr<const Sections> sections) {
    // The pointer is replaced before loading ends, so the table reads the new list when it is told
    // to.
    sections_ = std::move(sections);
    WDataTabLoading::end(*table_);
}

std::int64_t WRuneTabView::getTotalRows(const nlohmann::json* /*ret_data*/) {
    // A fixed 100, whatever the response.
    return 100;
}

int WRuneTabView::number_of_sections(lx::TableView&) {
    return static_cast<int>(sections_->list.size());
}

int WRuneTabView::number_of_rows_in_section(lx::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(sections_->list.size()))
        return 0;
    // For example, 7 runes at 4 per row give (7+3)/4 = 2 rows.
    return WTileRows::count(sections_->list[section].runes.size(), cnt_per_row_);
}

std::shared_ptr<lx::TableViewCell> WRuneTabView::cell_for_row_at(lx::TableView& table,
                                                                 const lx::IndexPath& index_path) {
    auto cell =
        std::dynamic_pointer_cast<WMainRuneCell>(table.dequeue_reusable_cell(kRuneRowCellId));
    if (!cell) {
        cell = lx::View::make<WMainRuneCell>(kRuneRowCellId);
        // Only a newly made cell gets its width and its delegate; a reused cell already has them.
        cell->init_cell(table.bounds().width());
        cell->set_delegate(std::weak_ptr<WMainRuneCellDelegate>(self()));
    }
    // Row 1 of 7 runes at 4 per row gets runes 4 to 6, so the last row is short. `at` throws on a
    // section past the end.
    cell->setArray_runes(
        WTileRows::row(sections_->list.at(index_path.section).runes, index_path.row, cnt_per_row_));
    cell->draw_cell();
    return cell;
}

std::optional<std::string> WRuneTabView::title_for_header_in_section(lx::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(sections_->list.size()))
        return std::string();
    // For example, "红色 五级".
    return sections_->list[section].colour.word + " " + sections_->level;
}

std::optional<double> WRuneTabView::height_for_row_at(lx::TableView&, const lx::IndexPath&) {
    return WMainRuneCell::get_cell_h();
}

std::optional<double> WRuneTabView::height_for_header_in_section(lx::TableView&, int) {
    return 30.0;
}

std::shared_ptr<lx::View> WRuneTabView::view_for_header_in_section(lx::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(sections_->list.size()))
        return nullptr;
    return make_header(sections_->list[section]);
}

std::shared_ptr<lx::View> WRuneTabView::make_header(const Section& section) const {
    // The header is as wide as the screen, not the table, and 20 high inside a 30-point header
    // slot.
    auto header = lx::View::make(lx::Rect(0, 0, WComFunc::screen_w(), 20));
    header->add_subview(lx::View::make<lx::ImageView>(
        lx::Rect(3, 3, 20, 23.333), WImageMgr::asset_image(section.colour.header_image)));

    // Each label starts at the previous label's max_x plus a gap of 2 or 3. The favoured text is
    // smaller and sits 2 points lower.
    auto colour = make_header_label(section.colour.word, 28, 3, 20, 18, kNoticeBlue);
    const double x2 = colour->frame().max_x() + 2;
    auto favours = make_header_label(":侧重", x2, 3, 20, 18, lx::Color::black());
    const double x3 = favours->frame().max_x() + 3;
    auto favoured = make_header_label(section.colour.favoured, x3, 5, 15, 15, kAccent);
    // The level comes from the whole snapshot, not from the section.
    auto level =
        make_header_label(sections_->level, favoured->frame().max_x() + 3, 3, 18, 18, kAccent);
    for (const auto& label : {colour, favours, favoured, level})
        header->add_subview(label);
    return header;
}

void WRuneTabView::scroll_view_did_scroll(lx::ScrollView& scroll_view) {
    // Only a WHFTableView gets the forwarded event; any other scroll view is ignored.
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view))
        table->scrollViewDidScroll(scroll_view);
}

void WRuneTabView::scroll_view_did_end_dragging(lx::ScrollView& scroll_view, bool decelerate) {
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view))
        table->scrollViewDidEndDragging_willDecelerate(scroll_view, decelerate);
}

void WRuneTabView::click_rune_rune_cell(const WRuneDataMng::Record& rune, WMainRuneCell&) {
    // The navigation controller used is the one found from this page.
    WDetailOpening::push_rune_detail(WDetailOpening::navigation_of(*this), rune);
}

void WRuneTabView::getRecordDataFromSrv_page_size(int /*page*/, int /*size*/) {}

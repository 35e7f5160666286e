/*
 * Runs the item page: a table of item tiles grouped by category and filtered by the tier chosen in
 * a four-tile foot menu. A refresh empties the shown lists, shows the loading state and starts a
 * rebuild on the global queue, which reloads the item data and builds a new Sections.
 * adopt_sections takes that result whole and ends the loading state. The table's data source
 * methods read only sections_. The item picker uses the same static list builder.
 */
#include "datascreens/WItemTabView.h"

#include <algorithm>
#include <utility>

#include "datascreens/WDataColors.h"
#include "datascreens/WDataTabLoading.h"
#include "datascreens/WDetailOpening.h"
#include "datascreens/WHeroTabView.h"
#include "datascreens/WMainItemCell.h"
#include "datascreens/WTileRows.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "toolkit/WHFTableView.h"

namespace {

using WDataColors::kAccent;
const lx::Color kItemTileGrey = lx::Color::white(0.31373);

const char* const kItemRowCellId = "ItemCell";

constexpr int kItemTileTag = 100;
constexpr int kItemTileLabelTag = 200;
constexpr int kItemTileButtonTag = 300;

}  // namespace

// The prefetcher gets a row's icons through row_icon_names, which reads sections_ as it stands
// when called.
WItemTabView::WItemTabView()
    : cnt_per_row_(WMainItemCell::tiles_per_row()),
      sections_(std::make_shared<Sections>()),
      icon_prefetch_(cnt_per_row_,
                     WMainItemCell::row_height(WComFunc::screen_w()),
                     [this](const lx::IndexPath& path) { return row_icon_names(path); }) {}

const std::vector<std::string>& WItemTabView::foot_menu_words() {
    // The list is allocated once and never destroyed, so the reference stays valid even during
    // static teardown.
    static const auto* words = new std::vector<std::string>{"全部", "高级", "中级", "初级"};
    return *words;
}

const std::vector<std::string>& WItemTabView::category_words() {
    static const auto* words = new std::vector<std::string>{
        "攻击类装备", "法术类装备", "防御类装备", "移动类装备", "打野类装备"};
    return *words;
}

std::shared_ptr<const WItemTabView::Sections> WItemTabView::setup_data_with_filter(
    const std::string& tier) {
    auto built = std::make_shared<Sections>();
    built->tier = tier;
    // Categories with no item of the tier are dropped, so section indices don't line up one to one
    // with category_words.
    for (const auto& category : category_words()) {
        auto items = WItemDataMng::shareInstance().get_item_list_level(category, tier);
        // Equal prices keep their file order.
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return cmp_price_desc(*a, *b); });
        if (!items.empty())
            built->list.push_back({category, std::move(items)});
    }
    return built;
}

std::shared_ptr<lx::View> WItemTabView::make_tier_menu(const lx::Rect& page_bounds,
                                                       const std::vector<std::string>& words,
                                                       std::function<void(lx::Control&)> on_tap) {
    // The menu is 40 high at the page's bottom, inside the kFootHeight strip the table leaves
    // free.
    auto menu =
        lx::View::make(lx::Rect(0, page_bounds.height() - kFootHeight, page_bounds.width(), 40));
    menu->set_background_color(lx::Color::clear());
    menu->set_user_interaction_enabled(true);
    for (size_t i = 0; i < words.size(); ++i) {
        // Tiles sit 40 apart and are 39 wide, leaving a 1-point gap; the third tile (i = 2) starts
        // at 80.5.
        const lx::Rect frame(40 * i + 0.5, 0, 39, 40);

        // Each tile is three views on one frame: a coloured background, its label and a
        // transparent button on top. The tags 100 + i, 200 + i and 300 + i let taps and
        // recolouring find tile i.
        auto tile = lx::View::make(frame);
        tile->set_background_color(i == 0 ? kAccent : kItemTileGrey);
        tile->set_corner_radius(3);
        tile->set_tag(kItemTileTag + i);
        menu->add_subview(tile);

        auto label = lx::View::make<lx::Label>(frame);
        label->set_text_color(lx::Color::white());
        label->set_font(lx::Font::system(12));
        label->set_text_alignment(lx::TextAlignment::Center);
        label->set_text(words[i]);
        label->set_tag(kItemTileLabelTag + i);
        menu->add_subview(label);

        auto button = lx::View::make<lx::Button>(frame);
        button->set_tag(kItemTileButtonTag + i);
        button->add_action(lx::ControlEventTouchUpInside, on_tap);
        menu->add_subview(button);
    }
    return menu;
}

void WItemTabView::select_tier_tile(lx::View& menu, size_t count, int index) {
    for (size_t i = 0; i < count; ++i) {
        // Tiles not found in the menu are passed over.
        if (auto tile = menu.view_with_tag(kItemTileTag + i))
            tile->set_background_color(static_cast<int>(i) == index ? kAccent : kItemTileGrey);
    }
}

std::shared_ptr<WItemTabView> WItemTabView::self() {
    return std::static_pointer_cast<WItemTabView>(shared_from_this());
}

void WItemTabView::setupView_frame(const std::shared_ptr<lx::ViewController>& parent,
                                   lx::Rect frame) {
    WBaseTabView::setupView_frame(parent, frame);
    set_background_color(lx::Color::clear());
    setup_view();
}

void WItemTabView::setup_view() {
    table_ = WDataTabLoading::add_table(self(), kFootHeight);
    init_foot_menu();
    refreshData(*table_);
}

void WItemTabView::init_foot_menu() {
    std::weak_ptr<WItemTabView> weak = self();
    view_foot_ = make_tier_menu(bounds(), foot_menu_words(), [weak](lx::Control& sender) {
        if (auto page = weak.lock())
            page->actionClickFilter(sender);
    });
    add_subview(view_foot_);
}

void WItemTabView::actionClickFilter(lx::Control& button) {
    const auto& words = foot_menu_words();
    // The button's tag gives its tile index, so tag 302 selects "中级"; a tag outside the menu's
    // buttons is ignored.
    const int index = button.tag() - kItemTileButtonTag;
    if (button.tag() < kItemTileButtonTag || index >= static_cast<int>(words.size()))
        return;
    select_tier_tile(*view_foot_, words.size(), index);
    filter_ = words[index];
    refreshData(*table_);
}

void WItemTabView::refreshData(WHFTableView& table) {
    // The shown lists are emptied before the rebuild starts, so the table shows no stale tier
    // while it loads.
    sections_ = std::make_shared<Sections>(Sections{filter_, {}});
    WDataTabLoading::begin(table);

    std::weak_ptr<WItemTabView> weak = self();
    rebuild_.start(
        lx::DispatchQueue::global(),
        [tier = filter_] {
            WItemDataMng::shareInstance().check_force_reload_data();
            return setup_data_with_filter(tier);
        },
        [weak](std::shared_ptr<const Sections> built) {
            if (auto page = weak.lock())
                page->adopt_sections(std::move(built));
        });
}

void WItemTabView::adopt_sections(std::shared_ptr<const Sections> sections) {
    // The built lists are swapped in whole, then the table leaves the loading state.
    sections_ = std::move(sections);
    WDataTabLoading::end(*table_);
}

std::int64_t WItemTabView::getTotalRows(const nlohmann::json* /*ret_data*/) {
    return 100;
}

int WItemTabView::number_of_sections(lx::TableView&) {
    return static_cast<int>(sections_->list.size());
}

int WItemTabView::number_of_rows_in_section(lx::TableView&, int section) {
    // Sections out of range have no rows; each row holds cnt_per_row_ tiles, as WTileRows counts
    // them.
    if (section < 0 || section >= static_cast<int>(sections_->list.size()))
        return 0;
    return WTileRows::count(sections_->list[section].items.size(), cnt_per_row_);
}

std::shared_ptr<lx::TableViewCell> WItemTabView::cell_for_row_at(lx::TableView& table,
                                                                 const lx::IndexPath& index_path) {
    auto cell =
        std::dynamic_pointer_cast<WMainItemCell>(table.dequeue_reusable_cell(kItemRowCellId));
    // New cells get the table width and this page as a weak delegate once; reused cells keep them
    // and only get their row's items.
    if (!cell) {
        cell = lx::View::make<WMainItemCell>(kItemRowCellId);
        cell->init_cell(table.bounds().width());
        cell->set_delegate(std::weak_ptr<WMainItemCellDelegate>(self()));
    }
    cell->setArray_items(
        WTileRows::row(sections_->list.at(index_path.section).items, index_path.row, cnt_per_row_));
    cell->draw_cell();
    return cell;
}

std::optional<std::string> WItemTabView::title_for_header_in_section(lx::TableView&, int section) {
    // A section out of range gets an empty title, not none; any other section gets its category
    // and tier, such as "攻击类装备 高级".
    if (section < 0 || section >= static_cast<int>(sections_->list.size()))
        return std::string();
    return sections_->list[section].category + " " + sections_->tier;
}

std::optional<double> WItemTabView::height_for_row_at(lx::TableView&, const lx::IndexPath&) {
    return WMainItemCell::row_height(WComFunc::screen_w());
}

std::optional<double> WItemTabView::height_for_header_in_section(lx::TableView&, int) {
    return 30.0;
}

std::shared_ptr<lx::View> WItemTabView::view_for_header_in_section(lx::TableView& table,
                                                                   int section) {
    if (section < 0 || section >= static_cast<int>(sections_->list.size()))
        return nullptr;
    // The title always holds a value, so dereferencing it here is sound.
    return WHeroTabView::make_section_header(*title_for_header_in_section(table, section));
}

void WItemTabView::scroll_view_did_scroll(lx::ScrollView& scroll_view) {
    // Only a WHFTableView is handled: it runs its own scroll handling first, then the prefetcher
    // sees the new offset.
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view)) {
        table->scrollViewDidScroll(scroll_view);
        icon_prefetch_.table_did_scroll(*table);
    }
}

std::vector<std::string> WItemTabView::row_icon_names(const lx::IndexPath& path) const {
    std::vector<std::string> icons;
    if (path.section < 0 || path.section >= static_cast<int>(sections_->list.size()))
        return icons;
    for (const auto& item : WTileRows::row(sections_->list[static_cast<size_t>(path.section)].items,
                                           path.row, cnt_per_row_)) {
        // A tile without a record gives an empty name, so the names stay aligned with the tile
        // positions.
        icons.push_back(
            item ? WImageMgr::item_image_name(lx::Record::string(*item, "key").value_or(""))
                 : std::string());
    }
    return icons;
}

void WItemTabView::scroll_view_did_end_dragging(lx::ScrollView& scroll_view, bool decelerate) {
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view))
        table->scrollViewDidEndDragging_willDecelerate(scroll_view, decelerate);
}

void WItemTabView::click_item_item_cell(const WItemDataMng::Record& item, WMainItemCell&) {
    // Opens the tapped item's detail on this view's navigation controller.
    WDetailOpening::push_item_detail(WDetailOpening::navigation_of(*this), item);
}

// There is no paging: each refresh builds the whole list.
void WItemTabView::getRecordDataFromSrv_page_size(int /*page*/, int /*size*/) {}

/*
 * Shows one rune record: setup_view sets the bar title from its name, then
 * draw_main_info_view_view lays out the picture, name and property lines, a separator, a section
 * header and a table of related runes, top to bottom, each placed from the y where the part above
 * ends. The related list is fetched from WRuneDataMng once, when the view is drawn, and cut into
 * rows of cnt_per_row_ tiles by WTileRows. A tapped tile calls back through WMainRuneCellDelegate
 * and pushes that rune's detail on the navigation stack.
 */
#include "datascreens/WRuneDetailViewController.h"

#include "datascreens/WDataColors.h"
#include "datascreens/WDetailOpening.h"
#include "datascreens/WHeroDetailPage.h"
#include "datascreens/WMainRuneCell.h"
#include "datascreens/WTileRows.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/widgets/StyledTextLabel.h"

namespace {

const char* const kRuneCellId = "RCell";

constexpr lx::Color kTextGrey = lx::Color::rgb255(80, 80, 80);
using WDataColors::kAccent;
constexpr lx::Color kLinkBlue = lx::Color::rgb255(0, 67, 124);

// The separator never stands above this y, however short the property lines.
constexpr double kLowestSeparatorY = 138;

}  // namespace

WRuneDetailViewController::WRuneDetailViewController()
    : cnt_per_row_(WMainRuneCell::tiles_per_row()) {}

WRuneDetailViewController::~WRuneDetailViewController() = default;

void WRuneDetailViewController::view_did_load() {
    WBaseViewController::view_did_load();
    setup_view();
}

void WRuneDetailViewController::setup_view() {
    // A missing record is replaced by an empty object, so every read below finds no keys instead
    // of reaching through null.
    if (!dic_rune_)
        dic_rune_ = std::make_shared<const nlohmann::json>(nlohmann::json::object());
    setupNavBarView(lx::Record::string(*dic_rune_, "name"));
    setupLeftBtn();
    init_main_tab();
    setup_bottom_banner();
}

void WRuneDetailViewController::init_main_tab() {
    draw_main_info_view_view(kNavBarHeight, *view());
}

void WRuneDetailViewController::draw_main_info_view_view(double y, lx::View& view) {
    const nlohmann::json& rune = *dic_rune_;
    auto picture = lx::View::make<lx::ImageView>(
        lx::Rect(10, y + 10, 50, 58),
        WImageMgr::rune_image(lx::Record::string(rune, "key").value_or("")));
    picture->set_clips_to_bounds(true);
    view.add_subview(picture);

    auto name = lx::View::make<lx::Label>(lx::Rect(10, y + 73, 50, 20));
    name->set_text_color(kLinkBlue);
    name->set_font(lx::Font::bold_system(16));
    name->set_text_alignment(lx::TextAlignment::Center);
    name->set_text(safe_html_to_text(lx::Record::string(rune, "name")));
    view.add_subview(name);

    // With no property lines the bottom stays at the name label's top.
    double bottom = y + 73;
    if (const nlohmann::json* common = lx::Record::array(rune, "common"))
        bottom = _draw_prop_view_fy(*common, view, y + 5) + 13;
    if (const nlohmann::json* adven = lx::Record::array(rune, "adven"))
        bottom = _draw_prop_view_fy(*adven, view, bottom);

    // Up to a bottom of 135 the separator is pinned at 138; past it, it sits 3 points under the
    // last line. Bottom 120 gives 138, bottom 150 gives 153.
    const double line_y = bottom > kLowestSeparatorY - 3 ? bottom + 3 : kLowestSeparatorY;
    auto separator = lx::View::make(lx::Rect(3, line_y, kWScreenW - 6, 1));
    separator->set_background_color(lx::Color::gray());
    view.add_subview(separator);
    _draw_section_fy_view(kRelatedTitle, line_y + 2, view);

    // The list starts 27 points under the separator, leaving room for the header drawn at line_y +
    // 2.
    const double list_top = line_y + 27;
    // Fetched once here; nothing refetches it, so the list stays fixed while the screen lives.
    array_runes_ = WRuneDataMng::shareInstance().get_relation_rune_list(rune);
    table_ = lx::View::make<lx::TableView>(
        lx::Rect(0, list_top, kWScreenW, kWScreenH - kBottomBarHeight - list_top));
    table_->set_background_color(lx::Color::clear());
    table_->set_separator_style(lx::TableViewCellSeparatorStyle::None);
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    // Weak links, because the table sits in this controller's view; strong ones would keep the
    // controller alive.
    auto self = std::static_pointer_cast<WRuneDetailViewController>(shared_from_this());
    table_->set_data_source(std::weak_ptr<lx::TableViewDataSource>(self));
    table_->set_delegate(std::weak_ptr<lx::TableViewDelegate>(self));
    view.add_subview(table_);
}

double WRuneDetailViewController::_draw_prop_view_fy(const nlohmann::json& entries,
                                                     lx::View& parent,
                                                     double y) {
    for (const auto& entry : entries) {
        parent.add_subview(make_prop_label(entry, lx::Rect(70, y, 200, 15)));
        // Each line is 15 high and placed 18 apart: three entries from y = 100 return 154.
        y += 18;
    }
    return y;
}

std::shared_ptr<lx::StyledTextLabel> WRuneDetailViewController::make_prop_label(
    const nlohmann::json& entry,
    lx::Rect frame) {
    const std::string key = lx::Record::shown_text(entry, "key");
    // A key or value that is absent or not a text or number shows as empty, leaving the bare "+".
    const std::string text = key + "+" + lx::Record::shown_text(entry, "value");
    auto label = lx::View::make<lx::StyledTextLabel>(frame);
    label->set_text_color(kTextGrey);
    label->set_font(lx::Font::system(15));
    label->set_text_alignment(lx::TextAlignment::Left);
    label->set_text(text);
    // The "+" and the value, counted on the text as shown.
    const std::size_t start = lx::Text::utf16_length(key);
    // The range is counted in UTF-16 units over the built text: key "物攻" (2 units) and value "10"
    // give "物攻+10", range {2, 3}.
    label->set_color_for_range({start, lx::Text::utf16_length(text) - start}, kAccent);
    return label;
}

void WRuneDetailViewController::_draw_section_fy_view(const std::string& title,
                                                      double y,
                                                      lx::View& parent) {
    WHeroDetailPage::_draw_section_fy_view(title, y, parent);
}

int WRuneDetailViewController::number_of_rows_in_section(lx::TableView&, int) {
    return WTileRows::count(array_runes_.size(), cnt_per_row_);
}

std::shared_ptr<lx::TableViewCell> WRuneDetailViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<WMainRuneCell>(table.dequeue_reusable_cell(kRuneCellId));
    // A dequeued cell of another class counts as none, and a new tile cell is made.
    if (!cell) {
        cell = lx::View::make<WMainRuneCell>(kRuneCellId);
        // Width and delegate are set only at creation; a reused cell keeps them.
        cell->init_cell(table.bounds().width());
        auto self = std::static_pointer_cast<WRuneDetailViewController>(shared_from_this());
        cell->set_delegate(std::weak_ptr<WMainRuneCellDelegate>(self));
    }
    // Each reuse hands the cell this row's runes and redraws it for them.
    cell->setArray_runes(WTileRows::row(array_runes_, index_path.row, cnt_per_row_));
    cell->draw_cell();
    return cell;
}

std::optional<double> WRuneDetailViewController::height_for_row_at(lx::TableView&,
                                                                   const lx::IndexPath&) {
    // Every row has the same height, taken from the cell class.
    return WMainRuneCell::get_cell_h();
}

void WRuneDetailViewController::click_rune_rune_cell(const WRuneDataMng::Record& rune,
                                                     WMainRuneCell&) {
    // Pushes a new detail screen even for the rune already shown.
    WDetailOpening::push_rune_detail(navigation_controller(), rune);
}

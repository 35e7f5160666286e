/*
 * Shows a ranking of heroes by one figure at one tier and role, read from a rank statistics file
 * picked from a history list. The foot menu's taps and the history picker change the chosen words
 * or the current entry; each change goes through refreshData, which copies the screen's state into
 * a Snapshot. build then reads the history and file when needed, joins and filters on the serial
 * queue, and adopt takes the result back. The table then lays the shown records out as rows of
 * tiles.
 */
#include "datascreens/WHeroRankViewController.h"

#include <algorithm>
#include <utility>

#include "datascreens/WDataColors.h"
#include "datascreens/WDataTabLoading.h"
#include "datascreens/WDetailOpening.h"
#include "datascreens/WHeroDetailViewController.h"
#include "datascreens/WHeroRankCell.h"
#include "datascreens/WHeroRankHistoryPickViewController.h"
#include "datascreens/WTileRows.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "toolkit/WHFTableView.h"

namespace {

using WDataColors::kAccent;
const lx::Color kGrey = lx::Color::white(0.31373);
const lx::Color kLevelGrey = lx::Color::white(0.47059);
const lx::Color kLevelChosen = lx::Color::rgb(0.80392, 0.52157, 0.24706);
using WDataColors::kNoticeBlue;

const char* const kHeroCellId = "HeroCell";
// Each menu cell is three views on one frame, told apart by tag: the coloured tile at tag plus
// index, its label 100 above that and its button 200 above.
constexpr int kLabelOffset = 100;
constexpr int kButtonOffset = 200;

// A menu word as its cell shows it: from three characters on, the last two go on a second line.
std::string menu_text(const std::string& word) {
    // Split by UTF-16 units: "胜率排行" (4 units) becomes "胜率\n排行", "MVP排行" (5) becomes "MVP\n排行", and
    // two-unit words such as "全部" stay on one line.
    const std::u16string units = lx::Text::to_utf16(word);
    if (units.size() < 3)
        return word;
    return lx::Text::from_utf16(units.substr(0, units.size() - 2)) + "\n" +
           lx::Text::from_utf16(units.substr(units.size() - 2));
}

// A one-line label of the header, as wide as its text (at most 200 points).
std::shared_ptr<lx::Label> make_header_label(const std::string& text,
                                             const lx::Font& font,
                                             lx::Color color,
                                             lx::Point at,
                                             double height) {
    auto label = lx::View::make<lx::Label>(lx::Rect(at.x, at.y, 200, height));
    label->set_background_color(lx::Color::clear());
    label->set_text_color(color);
    label->set_font(font);
    label->set_number_of_lines(1);
    label->set_text_alignment(lx::TextAlignment::Left);
    label->set_text(text);
    // The label starts 200 wide so it has a frame, then shrinks to its measured width; the KDA
    // note is placed from that width.
    const double width = std::min(200.0, lx::TextLayout::measure_line(text, font).width);
    label->set_frame(lx::Rect(at.x, at.y, width, height));
    return label;
}

}  // namespace

// One row of the foot menu: its words, the tag of its first coloured cell, its two colours
// and what a tap on it does.
struct WHeroRankViewController::MenuRow {
    // Refers to one of the word lists, which are allocated once and never destroyed, so the
    // reference stays valid for the program's life.
    const std::vector<std::string>& words;
    int tag;
    lx::Color grey;
    lx::Color chosen;
    // Called on the screen through a weak pointer from each button of the row, with the tapped
    // button as the argument.
    void (WHeroRankViewController::*action)(lx::Control&);
};

const std::vector<std::string>& WHeroRankViewController::order_words() {
    // The order of these words matches WHeroRankRecord::Figure, because gen_show_array turns a
    // word's position into the figure index.
    static const auto* words =
        new std::vector<std::string>{"胜率排行", "出场排行", "MVP排行", "KDA排行"};
    return *words;
}

const std::vector<std::string>& WHeroRankViewController::level_words() {
    static const auto* words = new std::vector<std::string>{"倔强青铜", "秩序白银", "荣耀黄金",
                                                            "尊贵铂金", "永恒钻石", "最强王者"};
    return *words;
}

const std::vector<std::string>& WHeroRankViewController::type_words() {
    static const auto* words =
        new std::vector<std::string>{"全部", "战士", "法师", "坦克", "刺客", "射手", "辅助"};
    return *words;
}

const WHeroRankViewController::MenuRow& WHeroRankViewController::order_row() {
    // The order and type rows colour their chosen cell kAccent; the level row has its own grey and
    // chosen colours.
    static const auto* row = new MenuRow{order_words(), kOrderTag, kGrey, kAccent,
                                         &WHeroRankViewController::actionClickOrder};
    return *row;
}

const WHeroRankViewController::MenuRow& WHeroRankViewController::level_row() {
    static const auto* row = new MenuRow{level_words(), kLevelTag, kLevelGrey, kLevelChosen,
                                         &WHeroRankViewController::actionClickLevel};
    return *row;
}

const WHeroRankViewController::MenuRow& WHeroRankViewController::type_row() {
    static const auto* row = new MenuRow{type_words(), kTypeTag, kGrey, kAccent,
                                         &WHeroRankViewController::actionClickFilter};
    return *row;
}

// cnt_per_row_ is declared before icon_prefetch_, so it is set when the prefetcher is built; the
// row height given here must match height_for_row_at.
WHeroRankViewController::WHeroRankViewController()
    : cnt_per_row_(WHeroRankCell::tiles_per_row()),
      icon_prefetch_(cnt_per_row_,
                     WHeroRankCell::row_height(WComFunc::screen_w()),
                     [this](const lx::IndexPath& path) { return row_icon_names(path); }) {}

// Built on shared_from_this, so it can only be used once the screen is held by a shared_ptr, as
// the weak pointers handed to views and callbacks need.
std::shared_ptr<WHeroRankViewController> WHeroRankViewController::self() {
    return std::static_pointer_cast<WHeroRankViewController>(shared_from_this());
}

WHeroRankList WHeroRankViewController::join_heroes(const nlohmann::json& file) {
    WHeroRankList joined;
    // Anything but a JSON array gives an empty list, which build treats as a file with no records.
    if (!file.is_array())
        return joined;
    auto& heroes = WHeroDataMng::shareInstance();
    for (const auto& element : file) {
        auto name = lx::Record::string(element, "name");
        // Records without a "name" text, or naming no hero the hero data knows, are dropped.
        auto hero = name ? heroes.get_hero_by_name(*name) : nullptr;
        if (hero)
            joined.push_back(
                std::make_shared<const WHeroRankRecord>(WHeroRankRecord::make(element, hero)));
    }
    return joined;
}

WHeroRankList WHeroRankViewController::gen_show_array(const WHeroRankList& all,
                                                      const std::string& order,
                                                      const std::string& level,
                                                      const std::string& type) {
    const auto& orders = order_words();
    const auto found = std::find(orders.begin(), orders.end(), order);
    // An order word not in the list falls back to the first figure, the win rate.
    const size_t figure = found == orders.end() ? 0 : found - orders.begin();
    const bool every_role = type == kTypeAll;

    WHeroRankList shown;
    for (const auto& ranked : all) {
        // rank is an optional, so a record with no tier never equals any level word and is never
        // shown.
        if (ranked->rank != level)
            continue;
        // The role is matched as a substring of the hero's "filter", so a hero listed under
        // several roles shows under each.
        if (!every_role && ranked->hero_filter.find(type) == std::string::npos)
            continue;
        shown.push_back(ranked);
    }
    // Highest first; equal figures by hero key, so every run shows the same order.
    std::stable_sort(shown.begin(), shown.end(), [figure](const auto& a, const auto& b) {
        const float fa = a->figures[figure];
        const float fb = b->figures[figure];
        // Ties fall to the hero key; records with equal key keep their list order because the sort
        // is stable.
        if (fa != fb)
            return fa > fb;
        return a->hero_key < b->hero_key;
    });
    return shown;
}

WHeroRankViewController::Snapshot WHeroRankViewController::build(Snapshot from,
                                                                 const std::string& order,
                                                                 const std::string& level,
                                                                 const std::string& type) {
    Snapshot built = std::move(from);
    // The state starts as Loaded and changes only when the records are reloaded below, so a
    // refresh from loaded records always reports Loaded.
    built.state = LoadState::Loaded;
    auto& ranks = WHeroRankDataMng::shareInstance();
    // The history is fetched only while none is held, and its first entry becomes current; a later
    // refresh keeps both.
    if (built.array_history.empty()) {
        built.array_history = ranks.get_history_list();
        if (!built.array_history.empty())
            built.dic_cur_info = built.array_history.front();
    }
    // An empty list is reloaded too, so a file that gave no records is asked for again on every
    // refresh.
    if (!built.array_all || built.array_all->empty()) {
        auto name =
            built.dic_cur_info ? lx::Record::string(*built.dic_cur_info, "name") : std::nullopt;
        auto file = name ? ranks.get_rank_by_key(*name) : std::nullopt;
        built.array_all =
            std::make_shared<const WHeroRankList>(file ? join_heroes(*file) : WHeroRankList{});
        // With no history there is nothing to load; with a history but no file, the reason depends
        // on the entry's "file".
        if (built.array_history.empty()) {
            built.state = LoadState::NoFiles;
        } else if (!file) {
            auto listed =
                built.dic_cur_info ? lx::Record::string(*built.dic_cur_info, "file") : std::nullopt;
            // SourceNotSet only when the entry names a file and resolved_address gives nothing for
            // it; a missing "file" counts as Unavailable.
            built.state = listed && !WHeroRankDataMng::resolved_address(*listed)
                              ? LoadState::SourceNotSet
                              : LoadState::Unavailable;
        }
    }
    // Filtering runs on every refresh, even when the records were already loaded, so a menu tap
    // only refilters.
    built.array_show = gen_show_array(*built.array_all, order, level, type);
    return built;
}

void WHeroRankViewController::view_did_load() {
    WBaseViewController::view_did_load();
    // The order matters: init_para creates the queue and chosen words, setup_view the table and
    // status label, and setup_data_by_key uses all of them.
    init_para();
    setup_view();
    setup_data_by_key(std::nullopt);
}

void WHeroRankViewController::init_para() {
    cnt_per_row_ = WHeroRankCell::tiles_per_row();
    array_history_.clear();
    dic_cur_info_.reset();
    array_all_ = std::make_shared<const WHeroRankList>();
    array_show_.clear();
    // A serial queue, so builds run one after another rather than side by side.
    o_queen_setup_data_ =
        lx::DispatchQueue::make_serial("WHeroRankViewController.o_queen_setup_data");
    // The first word of each row is chosen, matching the first cell add_menu_row colours as
    // chosen.
    cur_order_ = order_words().front();
    cur_level_ = level_words().front();
    cur_type_ = type_words().front();
}

void WHeroRankViewController::setup_view() {
    setupNavBarView("王者排行");
    setupLeftBtn();
    setupRightBtn();
    init_foot_menu();
    setup_bottom_banner();

    const double width = view()->bounds().width();
    const double top = kNavBarHeight;
    // The foot menu must exist first: the table ends 3 points above its top.
    const double height = view_foot_->frame().y() - top - 3;
    table_ = lx::View::make<WHFTableView>(lx::Rect(0, top, width, height));
    auto page = self();
    // The table and its delegates hold the screen weakly, so they do not keep it alive.
    table_->setParaWithDelegate(std::weak_ptr<WHFTableViewDelegate>(page));
    table_->set_background_color(lx::Color::clear());
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    table_->set_separator_style(lx::TableViewCellSeparatorStyle::None);
    table_->set_data_source(std::weak_ptr<lx::TableViewDataSource>(page));
    table_->set_delegate(std::weak_ptr<lx::TableViewDelegate>(page));
    view()->add_subview(table_);

    // Sits over the table's upper part and stays hidden until show_status has a message.
    label_status_ = lx::View::make<lx::Label>(lx::Rect(10, top + 80, width - 20, 60));
    label_status_->set_background_color(lx::Color::clear());
    label_status_->set_text_color(kNoticeBlue);
    label_status_->set_font(lx::Font::system(15));
    label_status_->set_text_alignment(lx::TextAlignment::Center);
    label_status_->set_number_of_lines(0);
    label_status_->set_hidden(true);
    view()->add_subview(label_status_);
}

void WHeroRankViewController::setupRightBtn() {
    auto button = lx::View::make<lx::Button>(lx::Rect(kWScreenW - 70, 0, 65, kNavBarHeight));
    button->set_background_color(lx::Color::clear());
    button->set_content_horizontal_alignment(lx::ContentHorizontalAlignment::Right);
    button->set_title("历史");
    button->set_title_color(lx::Color::white());
    button->set_title_font(lx::Font::system(15));
    std::weak_ptr<WHeroRankViewController> weak = self();
    button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
        if (auto page = weak.lock())
            page->actionRight(sender);
    });
    navBarView()->add_subview(button);
}

void WHeroRankViewController::actionRight(lx::Control&) {
    auto navigation = navigation_controller();
    if (!navigation)
        return;
    auto picker = std::make_shared<WHeroRankHistoryPickViewController>();
    picker->set_delegate(std::weak_ptr<WHeroRankHistoryPickDelegate>(self()));
    // The picker gets copies of the history and current entry as they are now; a choice comes back
    // through did_sel_history.
    picker->set_array_show(array_history_);
    picker->set_dic_cur_sel(dic_cur_info_);
    navigation->push(picker, true);
}

void WHeroRankViewController::init_foot_menu() {
    const lx::Rect b = view()->bounds();
    // The foot is placed 133 points above the bottom but is 83 tall, leaving room below it for the
    // banner.
    view_foot_ = lx::View::make(lx::Rect(0, b.height() - 133, b.width(), kFootHeight));
    view_foot_->set_background_color(lx::Color::clear());
    view_foot_->set_user_interaction_enabled(true);
    view()->add_subview(view_foot_);

    // The width is cut into ten units plus a 10-point gap: on a 375-point view a unit is 36.5, the
    // type row takes 7 units at the top, the order row 4 units below.
    const double unit = (b.width() - 10) / 10;
    add_menu_row(type_row(), 0, 0, unit);
    add_menu_row(order_row(), 0, 41, unit);
    // The level row starts after the order row's 4 units and the gap (156 on a 375-point view);
    // its 6 units reach the right edge.
    add_menu_row(level_row(), 4 * unit + 10, 41, unit);
}

void WHeroRankViewController::add_menu_row(const MenuRow& row, double x0, double y, double unit) {
    std::weak_ptr<WHeroRankViewController> weak = self();
    for (size_t i = 0; i < row.words.size(); ++i) {
        // Each cell is a unit wide less one point, with half a point on each side, so neighbouring
        // cells show a one-point gap.
        const lx::Rect frame(x0 + i * unit + 0.5, y, unit - 1, 40);

        auto tile = lx::View::make(frame);
        tile->set_background_color(i == 0 ? row.chosen : row.grey);
        tile->set_corner_radius(3);
        tile->set_tag(row.tag + static_cast<int>(i));
        view_foot_->add_subview(tile);

        auto label = lx::View::make<lx::Label>(frame);
        label->set_background_color(lx::Color::clear());
        label->set_text_color(lx::Color::white());
        label->set_font(lx::Font::system(10));
        label->set_number_of_lines(2);
        label->set_text_alignment(lx::TextAlignment::Center);
        label->set_text(menu_text(row.words[i]));
        label->set_tag(row.tag + kLabelOffset + static_cast<int>(i));
        view_foot_->add_subview(label);

        // Added last, so it lies over the tile and label and takes the tap.
        auto button = lx::View::make<lx::Button>(frame);
        button->set_tag(row.tag + kButtonOffset + static_cast<int>(i));
        button->add_action(lx::ControlEventTouchUpInside,
                           [weak, action = row.action](lx::Control& sender) {
                               if (auto page = weak.lock())
                                   ((*page).*action)(sender);
                           });
        view_foot_->add_subview(button);
    }
}

void WHeroRankViewController::actionClickOrder(lx::Control& button) {
    choose(order_row(), cur_order_, button);
}

void WHeroRankViewController::actionClickLevel(lx::Control& button) {
    choose(level_row(), cur_level_, button);
}

void WHeroRankViewController::actionClickFilter(lx::Control& button) {
    choose(type_row(), cur_type_, button);
}

void WHeroRankViewController::choose(const MenuRow& row,
                                     std::string& chosen,
                                     const lx::Control& button) {
    // Buttons carry tag plus 200 plus index: in the order row tag 1302 gives index 2, "MVP排行".
    const int base = row.tag + kButtonOffset;
    const int index = button.tag() - base;
    // Tags outside the row's button range are ignored.
    if (button.tag() < base || index >= static_cast<int>(row.words.size()))
        return;
    // Tapping the chosen word again does nothing, so it starts no refresh.
    if (row.words[index] == chosen)
        return;
    chosen = row.words[index];
    // Only the tiles are recoloured; they are found by tag within the foot.
    for (size_t i = 0; i < row.words.size(); ++i) {
        if (auto tile = view_foot_->view_with_tag(row.tag + static_cast<int>(i)))
            tile->set_background_color(static_cast<int>(i) == index ? row.chosen : row.grey);
    }
    refreshData(*table_);
}

void WHeroRankViewController::setup_data_by_key(const std::optional<nlohmann::json>& entry) {
    if (entry)
        dic_cur_info_ = *entry;
    // Dropping the records makes build read the current entry's file again; with no entry given,
    // the current one, or on first load the history's first, is used.
    array_all_ = std::make_shared<const WHeroRankList>();
    refreshData(*table_);
}

void WHeroRankViewController::refreshData(WHFTableView& table) {
    // The shown list is emptied at once and the status hidden while the blocking HUD is up.
    array_show_.clear();
    label_status_->set_hidden(true);
    WDataTabLoading::begin(table);

    // The snapshot holds the loaded records through a shared pointer to a const list, so the build
    // reads them without the screen changing them.
    Snapshot from{array_history_, dic_cur_info_, array_all_, {}, LoadState::Loaded};
    std::weak_ptr<WHeroRankViewController> weak = self();
    // The chosen words are captured by value, so taps made while this build runs do not change it;
    // the result is taken back only if the screen still exists.
    rebuild_.start(
        o_queen_setup_data_,
        [from = std::move(from), order = cur_order_, level = cur_level_,
         type = cur_type_]() mutable { return build(std::move(from), order, level, type); },
        [weak](Snapshot built) {
            if (auto page = weak.lock())
                page->adopt(std::move(built));
        });
}

void WHeroRankViewController::adopt(Snapshot snapshot) {
    // Every field is replaced from the snapshot, including the history and entry build may have
    // filled in.
    array_history_ = std::move(snapshot.array_history);
    dic_cur_info_ = std::move(snapshot.dic_cur_info);
    array_all_ = std::move(snapshot.array_all);
    array_show_ = std::move(snapshot.array_show);
    state_ = snapshot.state;
    // The title shows the current entry's "name", empty when there is no entry or no name.
    label_title()->set_text(dic_cur_info_ ? lx::Record::string(*dic_cur_info_, "name").value_or("")
                                          : "");
    WDataTabLoading::end(*table_);
    show_status();
}

void WHeroRankViewController::show_status() {
    const char* text = nullptr;
    // A load state outranks an empty list: kNoMatchText shows only when loading worked but no
    // record matches the tier and role.
    if (state_ == LoadState::NoFiles)
        text = kNoFilesText;
    else if (state_ == LoadState::Unavailable)
        text = kUnavailableText;
    else if (state_ == LoadState::SourceNotSet)
        text = kSourceNotSetText;
    else if (array_show_.empty())
        text = kNoMatchText;
    // The label is hidden exactly when there is no message.
    label_status_->set_hidden(!text);
    label_status_->set_text(text ? text : "");
}

std::int64_t WHeroRankViewController::getTotalRows(const nlohmann::json* /*ret_data*/) {
    // A fixed 100, whatever data is passed.
    return 100;
}

int WHeroRankViewController::number_of_rows_in_section(lx::TableView&, int) {
    // The shown records as rows of cnt_per_row_ tiles.
    return WTileRows::count(array_show_.size(), cnt_per_row_);
}

std::shared_ptr<lx::TableViewCell> WHeroRankViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<WHeroRankCell>(table.dequeue_reusable_cell(kHeroCellId));
    // Cells are set up and given their delegate only when first created; reused cells keep both.
    if (!cell) {
        cell = lx::View::make<WHeroRankCell>(kHeroCellId);
        cell->init_cell(table.frame().width());
        cell->set_delegate(std::weak_ptr<WHeroRankCellDelegate>(self()));
    }
    // Each pass gives the cell its row's slice of the shown records and redraws it, since a reused
    // cell may hold another row.
    cell->setArray_heros(WTileRows::row(array_show_, index_path.row, cnt_per_row_));
    cell->draw_cell();
    return cell;
}

std::optional<double> WHeroRankViewController::height_for_row_at(lx::TableView&,
                                                                 const lx::IndexPath&) {
    // One height for every row, the same the icon prefetcher was built with.
    return WHeroRankCell::row_height(WComFunc::screen_w());
}

std::optional<double> WHeroRankViewController::height_for_header_in_section(lx::TableView&, int) {
    // The section view is 20 tall in a 30-point header, leaving space under the title.
    return 30.0;
}

std::shared_ptr<lx::View> WHeroRankViewController::view_for_header_in_section(lx::TableView&, int) {
    auto header = lx::View::make(lx::Rect(0, 0, WComFunc::screen_w(), 20));
    // Reads like "全部 倔强青铜 胜率排行", from the current type, level and order.
    auto title = make_header_label(cur_type_ + " " + cur_level_ + " " + cur_order_,
                                   lx::Font::bold_system(15), kAccent, {5, 3}, 20);
    header->add_subview(title);
    // The KDA explanation is added only under the KDA order, 7 points right of the title.
    if (cur_order_ == kKdaOrder) {
        header->add_subview(make_header_label(kKdaNote, lx::Font::bold_system(10), kGrey,
                                              {title->frame().width() + 7, 8}, 12));
    }
    return header;
}

void WHeroRankViewController::scroll_view_did_scroll(lx::ScrollView& scroll_view) {
    // Only scrolls of a WHFTableView are handled: its own scroll handling runs first, then icon
    // prefetching.
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view)) {
        table->scrollViewDidScroll(scroll_view);
        icon_prefetch_.table_did_scroll(*table);
    }
}

std::vector<std::string> WHeroRankViewController::row_icon_names(const lx::IndexPath& path) const {
    std::vector<std::string> icons;
    for (const auto& ranked : WTileRows::row(array_show_, path.row, cnt_per_row_)) {
        // One name per record in the row, an empty text for a missing record or hero, so names
        // stay in tile order.
        const WHeroDataMng::Record hero = ranked ? ranked->local_hero_detail : nullptr;
        icons.push_back(
            hero ? WImageMgr::hero_image_name(lx::Record::string(*hero, "key").value_or(""))
                 : std::string());
    }
    return icons;
}

void WHeroRankViewController::scroll_view_did_end_dragging(lx::ScrollView& scroll_view,
                                                           bool decelerate) {
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view))
        table->scrollViewDidEndDragging_willDecelerate(scroll_view, decelerate);
}

void WHeroRankViewController::click_hero_hero_cell(const WHeroDataMng::Record& hero,
                                                   WHeroRankCell&) {
    WDetailOpening::push_hero_detail(navigation_controller(), hero);
}

void WHeroRankViewController::did_sel_history(const nlohmann::json& entry) {
    auto name = lx::Record::string(entry, "name");
    // Entries without a name are ignored.
    if (!name)
        return;
    auto current = dic_cur_info_ ? lx::Record::string(*dic_cur_info_, "name") : std::nullopt;
    // Picking the entry already shown does nothing.
    if (current == name)
        return;
    // Set now so the entry counts as current at once; the reload runs on a later main-thread turn
    // and sets it again.
    dic_cur_info_ = entry;
    std::weak_ptr<WHeroRankViewController> weak = self();
    lx::main_async([weak, entry] {
        if (auto page = weak.lock())
            page->setup_data_by_key(entry);
    });
}

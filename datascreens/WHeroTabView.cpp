/*
 * Runs the heroes tab page: a sectioned table of hero tile rows, led by a notice row when the hero
 * manager has one, with a foot menu of filter tiles below. Picking a filter tile stores its word
 * in filter_ and calls refreshData. refreshData empties sections_, shows the loading state and, on
 * the serial queue, reloads hero data if forced, builds a new Sections and pre-decodes the first
 * icons; adopt_sections then swaps the result in. The table callbacks read their sections from
 * sections_, so rows, heights and headers come from one built snapshot. A hero-info notification
 * only marks need_redraw, and the rebuild waits for the next redraw_view while the page is
 * visible; two foot tiles push other screens instead of filtering.
 */
#include "datascreens/WHeroTabView.h"

#include <utility>

#include "datascreens/WDataColors.h"
#include "datascreens/WDataTabLoading.h"
#include "datascreens/WDetailOpening.h"
#include "datascreens/WHeroDetailViewController.h"
#include "datascreens/WHeroRankViewController.h"
#include "datascreens/WHeroSkinViewController.h"
#include "datascreens/WMainHeroCell.h"
#include "datascreens/WTileRows.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "toolkit/WHFTableView.h"

namespace {

using WDataColors::kAccent;
// This is the background of unselected foot tiles; select_tile switches between it and kAccent.
const lx::Color kTileGrey = lx::Color::white(0.31373);
using WDataColors::kNoticeBlue;

const char* const kHeroRowCellId = "HeroCell";
const char* const kNoticeCellId = "CELL";

// Foot tile views are told apart by tag: background 100 + i, label 200 + i, button 300 + i, where
// i is the word's index in foot_menu_words.
constexpr int kTileTag = 100;
constexpr int kTileLabelTag = 200;
constexpr int kTileButtonTag = 300;

// About a screen of tiles: the heroes whose icons the first frame shows.
constexpr size_t kFirstScreenHeroes = 12;

// Decodes the icons of the first heroes listed, on the page's queue, so the first frame after
// the list arrives finds them ready instead of decoding JPEGs on the main thread.
void decode_first_icons(const WHeroTabView::Sections& sections) {
    // The count runs across sections, so the cap holds even when the first section is short.
    // left-- == 0 tests before it decrements, so with 12 the first 12 heroes are decoded and the
    // 13th returns.
    size_t left = kFirstScreenHeroes;
    for (const auto& section : sections.list) {
        for (const auto& hero : section.heroes) {
            if (left-- == 0)
                return;
            WImageMgr::hero_image(lx::Record::string(*hero->record, "key").value_or(""));
        }
    }
}

// Runs on the main thread while the first list builds: lays out and draws the page's fonts
// once, so Pango's fonts and Cairo's glyphs are loaded before the first frame needs them.
void warm_up_fonts() {
    // A 40 by 20 surface at the device scale; what is drawn into it is never shown.
    lx::ImageSurface scratch({40, 20}, lx::Device::current().scale());
    // Some of these sizes are the ones used on this page: 18 for section headers, 15 for the
    // notice, 10 for the foot tiles.
    for (const lx::Font& font :
         {lx::Font::bold_system(18), lx::Font::bold_system(12), lx::Font::bold_system(11),
          lx::Font::bold_system(8), lx::Font::system(15), lx::Font::system(10)})
        scratch.painter().draw_text("英雄通知0123或", {0, 0, 40, 20}, font, lx::Color::black());
}

}  // namespace

// The label is set up 200 wide, then its frame is narrowed to the width TextLayout measures for
// the text on one line within 200, so the frame fits the words.
std::shared_ptr<lx::View> WHeroTabView::make_section_header(const std::string& text) {
    auto header = lx::View::make(lx::Rect(0, 0, WComFunc::screen_w(), 20));
    auto label = lx::View::make<lx::Label>(lx::Rect(8, 3, 200, 20));
    label->set_font(lx::Font::bold_system(18));
    label->set_text_color(kAccent);
    label->set_text_alignment(lx::TextAlignment::Left);
    label->set_number_of_lines(1);
    label->set_text(text);
    const double width = lx::TextLayout::measure(text, label->font(), 200, 1, 20).width;
    label->set_frame(lx::Rect(8, 3, width, 20));
    header->add_subview(label);
    return header;
}

// The prefetcher gets the per-row count, the row height for the screen width, and row_icon_names
// so it can learn which icon names a row shows.
WHeroTabView::WHeroTabView()
    : cnt_per_row_(WMainHeroCell::tiles_per_row()),
      sections_(std::make_shared<Sections>()),
      icon_prefetch_(cnt_per_row_,
                     WMainHeroCell::row_height(WComFunc::screen_w()),
                     [this](const lx::IndexPath& path) { return row_icon_names(path); }) {}

WHeroTabView::~WHeroTabView() {
    // This removes the observer registered in setup_view; there is none when setup_view never ran.
    if (hero_info_observer_)
        lx::NotificationCenter::default_center().remove_observer(hero_info_observer_);
}

const std::vector<std::string>& WHeroTabView::foot_menu_words() {
    // The vector is allocated once and never freed, so the returned reference stays valid even
    // during static destruction. A word's index is its tile's index and tag offset.
    static const auto* words = new std::vector<std::string>{
        "全部", "王者排行", "皮肤", "周免", "收割", "先手", "团队增益", "团控", "回复", "突进"};
    return *words;
}

const std::vector<std::string>& WHeroTabView::role_words() {
    static const auto* words =
        new std::vector<std::string>{"战士", "法师", "坦克", "刺客", "射手", "辅助"};
    return *words;
}

// The word is split into two lines at the middle of its UTF-16 units. A 4-unit word splits 2 + 2
// and a 3-unit word 1 + 2; an empty word gives only "\n".
std::string WHeroTabView::tile_text(const std::string& word) {
    const std::u16string units = lx::Text::to_utf16(word);
    const size_t half = units.size() / 2;
    return lx::Text::from_utf16(units.substr(0, half)) + "\n" +
           lx::Text::from_utf16(units.substr(half));
}

// This is called from the build that refreshData queues. It reads the hero manager and fills a new
// Sections that nothing else holds until adopt_sections takes it.
std::shared_ptr<WHeroTabView::Sections> WHeroTabView::setup_data_with_filter(
    const std::string& filter) {
    auto& heroes = WHeroDataMng::shareInstance();
    auto built = std::make_shared<Sections>();
    built->filter = filter;
    built->notice = heroes.get_notify_and_new();
    // The notice becomes a first section with no heroes, marked true so the table shows it as one
    // notice row.
    if (built->notice)
        built->list.push_back({kNoticeWord, true, {}});

    // Empty lists are dropped, so a filter that matches no hero in a section leaves that section
    // out rather than showing an empty header.
    auto add = [&](std::string word, WHeroDataMng::ListedList list) {
        if (!list.empty())
            built->list.push_back({std::move(word), false, std::move(list)});
    };
    add("收藏", heroes.get_hero_list({filter, "收藏"}));
    add("最新", heroes.get_new_hero({filter}));
    add("增强", heroes.get_stronger_hero({filter}));
    add("削弱", heroes.get_weaker_hero({filter}));
    for (const auto& role : role_words())
        add(role, heroes.get_hero_list({filter, role}));
    return built;
}

std::shared_ptr<WHeroTabView> WHeroTabView::self() {
    return std::static_pointer_cast<WHeroTabView>(shared_from_this());
}

void WHeroTabView::setupView_frame(const std::shared_ptr<lx::ViewController>& parent,
                                   lx::Rect frame) {
    WBaseTabView::setupView_frame(parent, frame);
    // The queue is made before setup_view, because setup_view's refreshData starts the first build
    // on it.
    o_queen_setup_data_ = lx::DispatchQueue::make_serial("WHeroTabView.o_queen_setup_data");
    set_background_color(lx::Color::clear());
    setup_view();
}

void WHeroTabView::setup_view() {
    std::weak_ptr<WHeroTabView> weak = self();
    // The observer captures a weak pointer, so the notification center does not keep the page
    // alive.
    hero_info_observer_ = lx::NotificationCenter::default_center().add_observer(
        WHeroDataMng::hero_info_changed_notification, [weak](const lx::Notification&) {
            // Posted from a background queue: the mark is set on the main thread.
            lx::main_async([weak] {
                if (auto page = weak.lock())
                    page->notify_hero_chg();
            });
        });

    // table_ must exist before refreshData, which starts loading on it here and which
    // adopt_sections later dereferences.
    table_ = WDataTabLoading::add_table(self(), kFootHeight);
    init_foot_menu();
    refreshData(*table_);
}

void WHeroTabView::init_foot_menu() {
    const lx::Rect b = bounds();
    // The foot bar is placed at the top of the bottom kFootHeight strip of the page, 40 high.
    view_foot_ = lx::View::make(lx::Rect(0, b.height() - kFootHeight, b.width(), 40));
    view_foot_->set_background_color(lx::Color::clear());
    view_foot_->set_user_interaction_enabled(true);
    add_subview(view_foot_);

    const auto& words = foot_menu_words();
    // Each word gets an equal share of the width, and each tile starts 0.5 in and is 1 narrower,
    // leaving a 1-point gap between neighbours. With 10 words on 375: w = 37.5, so tile i starts
    // at 37.5i + 0.5 and is 36.5 wide.
    const double w = b.width() / words.size();
    std::weak_ptr<WHeroTabView> weak = self();
    for (size_t i = 0; i < words.size(); ++i) {
        const lx::Rect frame(i * w + 0.5, 0, w - 1, 40);
        // Tiles that open a screen rather than filter get bold accent-coloured labels.
        const bool opens_screen = words[i] == kSkinsWord || words[i] == kRankingWord;

        auto tile = lx::View::make(frame);
        // The first tile starts highlighted.
        tile->set_background_color(i == 0 ? kAccent : kTileGrey);
        tile->set_corner_radius(3);
        tile->set_tag(kTileTag + i);
        view_foot_->add_subview(tile);

        auto label = lx::View::make<lx::Label>(frame);
        label->set_text_color(opens_screen ? kAccent : lx::Color::white());
        label->set_font(opens_screen ? lx::Font::bold_system(10) : lx::Font::system(10));
        label->set_text_alignment(lx::TextAlignment::Center);
        label->set_number_of_lines(2);
        label->set_text(tile_text(words[i]));
        label->set_tag(kTileLabelTag + i);
        view_foot_->add_subview(label);

        auto button = lx::View::make<lx::Button>(frame);
        button->set_tag(kTileButtonTag + i);
        // The action captures a weak pointer, so the button does not keep the page alive.
        button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
            if (auto page = weak.lock())
                page->actionClickFilter(sender);
        });
        view_foot_->add_subview(button);
    }
}

void WHeroTabView::actionClickFilter(lx::Control& button) {
    const auto& words = foot_menu_words();
    // Tags below 300, or past the last word, are ignored; tag 303 gives index 3.
    const int index = button.tag() - kTileButtonTag;
    if (button.tag() < kTileButtonTag || index >= static_cast<int>(words.size()))
        return;
    // The skins and ranking tiles open their screens and leave the page as it is.
    if (words[index] == kRankingWord) {
        open_ranking();
        return;
    }
    if (words[index] == kSkinsWord) {
        if (auto navigation = WDetailOpening::navigation_of(*this))
            navigation->push(lx::ViewController::make<WHeroSkinViewController>(), true);
        return;
    }
    // filter_ must be set before refreshData, which copies it into both the empty Sections and the
    // queued build.
    select_tile(index);
    filter_ = words[index];
    refreshData(*table_);
}

void WHeroTabView::select_tile(int index) {
    for (size_t i = 0; i < foot_menu_words().size(); ++i) {
        // Only the background tile changes colour; the labels keep the colours set in
        // init_foot_menu.
        if (auto tile = view_foot_->view_with_tag(kTileTag + i))
            tile->set_background_color(static_cast<int>(i) == index ? kAccent : kTileGrey);
    }
}

void WHeroTabView::redraw_view() {
    // Visibility and need_redraw are read before the base class redraws, and the rebuild follows
    // the base redraw only if both held at that point.
    const bool refresh = !is_hidden() && need_redraw;
    WBaseTabView::redraw_view();
    if (refresh && table_)
        refreshData(*table_);
}

void WHeroTabView::notify_hero_chg() {
    need_redraw = true;
}

double WHeroTabView::get_notify_high(const std::string& text) const {
    // An empty notice gets the 30 minimum without measuring.
    if (text.empty())
        return 30;
    const double measured =
        lx::TextLayout::measure(WComFunc::chg_html_to_text(text), lx::Font::bold_system(15),
                                bounds().width() - 30)
            .height;
    // The height is measured on the plain text in bold 15 at the page width minus 30. Under 30
    // gives 30; otherwise 10 is added, so 42 measured gives 52.
    return measured < 30 ? 30 : measured + 10;
}

void WHeroTabView::refreshData(WHFTableView& table) {
    // The empty Sections keeps filter_ for the headers, while the table shows no sections until
    // the build lands.
    sections_ = std::make_shared<Sections>();
    sections_->filter = filter_;
    WDataTabLoading::begin(table);

    std::weak_ptr<WHeroTabView> weak = self();
    rebuild_.start(
        o_queen_setup_data_,
        [filter = filter_] {
            WHeroDataMng::shareInstance().check_force_reload_data();
            auto built = setup_data_with_filter(filter);
            decode_first_icons(*built);
            return built;
        },
        [weak](std::shared_ptr<Sections> built) {
            if (auto page = weak.lock())
                page->adopt_sections(std::move(built));
        });
    // The first list takes a moment on the queue; the idle main thread loads the fonts meanwhile.
    static bool fonts_warm = false;
    if (!std::exchange(fonts_warm, true))
        warm_up_fonts();
}

void WHeroTabView::adopt_sections(std::shared_ptr<Sections> sections) {
    sections_ = std::move(sections);
    WDataTabLoading::end(*table_);
}

std::int64_t WHeroTabView::getTotalRows(const nlohmann::json* /*ret_data*/) {
    return 100;
}

int WHeroTabView::number_of_sections(lx::TableView&) {
    // While a build is pending, sections_ is the empty Sections set in refreshData, so this
    // reports no sections.
    return static_cast<int>(sections_->list.size());
}

int WHeroTabView::number_of_rows_in_section(lx::TableView&, int section) {
    // A section out of range reports zero rows.
    if (section < 0 || section >= static_cast<int>(sections_->list.size()))
        return 0;
    const Section& shown = sections_->list[section];
    // A notice section is a single row whatever its heroes list holds.
    if (shown.notice)
        return 1;
    return WTileRows::count(shown.heroes.size(), cnt_per_row_);
}

std::shared_ptr<lx::TableViewCell> WHeroTabView::cell_for_row_at(lx::TableView& table,
                                                                 const lx::IndexPath& index_path) {
    // at() is used rather than [], so a bad section throws instead of reading past the list.
    const Section& shown = sections_->list.at(index_path.section);
    if (shown.notice)
        return notice_cell(table);
    return hero_cell(table, shown, index_path.row);
}

std::shared_ptr<lx::TableViewCell> WHeroTabView::notice_cell(lx::TableView& table) {
    // The notice cell is built once; its label is found again by kNoticeLabelTag, and each reuse
    // resizes and refills it.
    auto cell = table.dequeue_reusable_cell(kNoticeCellId);
    if (!cell) {
        cell = lx::View::make<lx::TableViewCell>(lx::TableViewCellStyle::Default, kNoticeCellId);
        cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
        auto label = lx::View::make<lx::Label>();
        label->set_font(lx::Font::system(15));
        label->set_number_of_lines(0);
        label->set_text_alignment(lx::TextAlignment::Left);
        label->set_text_color(kNoticeBlue);
        label->set_tag(kNoticeLabelTag);
        cell->content_view()->add_subview(label);
    }
    // The label's height and its text both come from the notice's "des", measured the same way as
    // in height_for_row_at, so the row and the label agree.
    const std::string des =
        sections_->notice ? lx::Record::string(*sections_->notice, "des").value_or("") : "";
    if (auto label = std::dynamic_pointer_cast<lx::Label>(cell->view_with_tag(kNoticeLabelTag))) {
        label->set_frame(lx::Rect(10, 0, bounds().width() - 30, get_notify_high(des)));
        label->set_text(WComFunc::chg_html_to_text(des));
    }
    return cell;
}

std::shared_ptr<lx::TableViewCell> WHeroTabView::hero_cell(lx::TableView& table,
                                                           const Section& section,
                                                           int row) {
    auto cell =
        std::dynamic_pointer_cast<WMainHeroCell>(table.dequeue_reusable_cell(kHeroRowCellId));
    // New cells are laid out once for the table's current width and take the page as their
    // delegate; reused cells keep both.
    if (!cell) {
        cell = lx::View::make<WMainHeroCell>(kHeroRowCellId);
        cell->init_cell(table.bounds().width());
        cell->set_delegate(std::weak_ptr<WMainHeroCellDelegate>(self()));
    }
    // Each reuse gets a fresh slice of the section's heroes for this row, then is redrawn.
    cell->setArray_heros(WTileRows::row(section.heroes, row, cnt_per_row_));
    cell->draw_cell();
    return cell;
}

std::optional<std::string> WHeroTabView::title_for_header_in_section(lx::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(sections_->list.size()))
        return std::string();
    const Section& shown = sections_->list[section];
    // The notice section's title is its word alone; other sections add the filter through
    // header_text.
    return shown.notice ? shown.word : header_text(section);
}

std::string WHeroTabView::header_text(int section) const {
    const Section& shown = sections_->list.at(section);
    // The header is the word, a space and the section's filter. For a notice section only the
    // trailing space is added.
    return shown.word + " " + (shown.notice ? "" : sections_->filter);
}

std::optional<double> WHeroTabView::height_for_row_at(lx::TableView&,
                                                      const lx::IndexPath& index_path) {
    if (index_path.section < 0 || index_path.section >= static_cast<int>(sections_->list.size()))
        return std::nullopt;
    if (sections_->list[index_path.section].notice) {
        const std::string des =
            sections_->notice ? lx::Record::string(*sections_->notice, "des").value_or("") : "";
        return get_notify_high(des);
    }
    return WMainHeroCell::row_height(WComFunc::screen_w());
}

std::optional<double> WHeroTabView::height_for_header_in_section(lx::TableView&, int) {
    // Every header is 30 high, which holds the header label's 20 at y = 3.
    return 30.0;
}

std::shared_ptr<lx::View> WHeroTabView::view_for_header_in_section(lx::TableView&, int section) {
    // A section out of range gets no header view.
    if (section < 0 || section >= static_cast<int>(sections_->list.size()))
        return nullptr;
    return make_section_header(header_text(section));
}

void WHeroTabView::scroll_view_did_scroll(lx::ScrollView& scroll_view) {
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view)) {
        table->scrollViewDidScroll(scroll_view);
        // Besides the table's own handling, the table is passed to icon_prefetch_ on every scroll.
        icon_prefetch_.table_did_scroll(*table);
    }
}

std::vector<std::string> WHeroTabView::row_icon_names(const lx::IndexPath& path) const {
    std::vector<std::string> icons;
    // A section out of range gives no names.
    if (path.section < 0 || path.section >= static_cast<int>(sections_->list.size()))
        return icons;
    for (const auto& hero : WTileRows::row(
             sections_->list[static_cast<size_t>(path.section)].heroes, path.row, cnt_per_row_)) {
        // A null hero gets an empty name, so the names stay aligned with the row's slots.
        icons.push_back(
            hero ? WImageMgr::hero_image_name(lx::Record::string(*hero->record, "key").value_or(""))
                 : std::string());
    }
    return icons;
}

void WHeroTabView::scroll_view_did_end_dragging(lx::ScrollView& scroll_view, bool decelerate) {
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view))
        table->scrollViewDidEndDragging_willDecelerate(scroll_view, decelerate);
}

void WHeroTabView::click_hero_hero_cell(const std::shared_ptr<const nlohmann::json>& hero,
                                        WMainHeroCell&) {
    open_hero_detail(hero);
}

void WHeroTabView::open_hero_detail(const std::shared_ptr<const nlohmann::json>& hero) {
    WDetailOpening::push_hero_detail(WDetailOpening::navigation_of(*this), hero);
}

void WHeroTabView::open_ranking() {
    if (auto navigation = WDetailOpening::navigation_of(*this))
        navigation->push(std::make_shared<WHeroRankViewController>(), true);
}

// Empty: this page builds all its sections in refreshData, not page by page.
void WHeroTabView::getRecordDataFromSrv_page_size(int /*page*/, int /*size*/) {}

std::shared_ptr<lx::TableViewCell> WHeroTabView::get_ad_cell(lx::TableView&) {
    return nullptr;
}

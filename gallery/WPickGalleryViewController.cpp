/*
 * A seven-row table that opens the composers' pickers and shows each row's result as its detail
 * text. The hero, item and skill rows each own a shared slot vector. `open_slot_row` wraps that
 * vector in a `WPickDictionary` and pushes the row's picker. Each picker callback goes to
 * `fill_slot`, which fills the current slot, pops the picker, redraws the row and pushes a picker
 * again for the next empty slot until none is left. The zone, team-type, time and rank rows push
 * one picker; `take_value` stores its answer in `values_` at the row's enum index, then pops and
 * redraws.
 */
#include "gallery/WPickGalleryViewController.h"

#include "datascreens/WHeroPickViewController.h"
#include "datascreens/WItemPickViewController.h"
#include "datascreens/WPickRankViewController.h"
#include "datascreens/WPickSkillViewController.h"
#include "datascreens/WPickTeamTypeViewController.h"
#include "datascreens/WPickTimeViewController.h"
#include "datascreens/WPickZoneViewController.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

// One reuse identifier for all seven rows.
const char* const kCellId = "cell";
// The detail text of a value row until a value comes back.
const char* const kNothing = "未选择";
// The text of each slot that is not yet filled.
const char* const kEmptySlot = "空";

// The slot rows as the composers have them: the lineup's five heroes, the first item row of a
// build, the combo's six skills.
constexpr int kHeroSlots = 5;
constexpr int kItemSlots = 3;
constexpr int kSkillSlots = 6;

// Joins the slots with " · ". An object slot shows its "name" field, or "?" without one; any other
// slot shows the empty marker. For example, five hero slots with only the first filled give "name
// · 空 · 空 · 空 · 空".
std::string slots_text(const WPickDictionary::Slots& slots) {
    std::string text;
    for (const auto& slot : slots) {
        if (!text.empty())
            text += " · ";
        text += slot.is_object() ? lx::Record::string(slot, "name").value_or("?") : kEmptySlot;
    }
    return text;
}

// Scans the heroes in order and returns the first whose whole record has an "ability" array. If
// none has one it returns null; the skills row then shows no hero name and its picker gets a null
// hero.
std::shared_ptr<const nlohmann::json> first_hero_with_skills() {
    const auto heroes = WHeroDataMng::shareInstance().array_hero();
    for (const auto& hero : *heroes) {
        if (lx::Record::array(*WHeroDataMng::whole(hero), "ability"))
            return hero;
    }
    return nullptr;
}

}  // namespace

// `values_` has one entry per `Row`, indexed directly by the enum value; the entries at slot rows
// are never shown.
WPickGalleryViewController::WPickGalleryViewController()
    : hero_slots_(WPickDictionary::empty_slots(kHeroSlots)),
      item_slots_(WPickDictionary::empty_slots(kItemSlots)),
      skill_slots_(WPickDictionary::empty_slots(kSkillSlots)),
      values_(kRowCount, kNothing) {}

std::shared_ptr<WPickGalleryViewController> WPickGalleryViewController::self() {
    return std::static_pointer_cast<WPickGalleryViewController>(shared_from_this());
}

void WPickGalleryViewController::view_did_load() {
    WBaseViewController::view_did_load();
    set_need_show_ad(false);
    setupNavBarView(kTitle);
    setupLeftBtn();
    // The combo row's hero is chosen once, when the view loads.
    skill_hero_ = first_hero_with_skills();

    const lx::Rect bounds = view()->bounds();
    // The table starts below the navigation bar and is shortened by the bar's height.
    table_ = lx::View::make<lx::TableView>(
        lx::Rect(0, kNavBarHeight, bounds.width(), bounds.height() - kNavBarHeight),
        lx::TableViewStyle::Plain);
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    table_->set_row_height(60);
    table_->set_data_source(std::weak_ptr<lx::TableViewDataSource>(self()));
    table_->set_delegate(std::weak_ptr<lx::TableViewDelegate>(self()));
    view()->add_subview(table_);
}

// Any row other than heroes or items yields the skill slots, so callers pass only slot rows.
const std::shared_ptr<WPickDictionary::Slots>& WPickGalleryViewController::slots_of(Row row) const {
    return row == kHeroes ? hero_slots_ : row == kItems ? item_slots_ : skill_slots_;
}

std::string WPickGalleryViewController::row_value(Row row) const {
    const bool slot_row = row == kHeroes || row == kItems || row == kSkills;
    return slot_row ? slots_text(*slots_of(row)) : values_.at(row);
}

int WPickGalleryViewController::number_of_rows_in_section(lx::TableView&, int) {
    return kRowCount;
}

std::shared_ptr<lx::TableViewCell> WPickGalleryViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    static const char* const kNames[kRowCount] = {"阵容英雄（5位）",
                                                  "出装装备（3件）",
                                                  "连招技能（6个）",
                                                  "游戏大区",
                                                  "阵容类型",
                                                  "上线时间",
                                                  "段位"};
    auto cell = table.dequeue_reusable_cell(kCellId);
    if (!cell) {
        cell = lx::View::make<lx::TableViewCell>(lx::TableViewCellStyle::Subtitle, kCellId);
        cell->set_accessory_type(lx::TableViewCellAccessoryType::DisclosureIndicator);
    }
    // The row index is cast straight to `Row` and used to index `kNames`. This relies on
    // `number_of_rows_in_section` returning `kRowCount`.
    const Row row = static_cast<Row>(index_path.row);
    std::string name = kNames[row];
    // The skills row adds its hero's name, for the picker is limited to that hero's skills.
    if (row == kSkills && skill_hero_)
        name += " " + lx::Record::string(*skill_hero_, "name").value_or("");
    cell->text_label()->set_text(name);
    cell->detail_text_label()->set_text(row_value(row));
    return cell;
}

void WPickGalleryViewController::did_select_row_at(lx::TableView& table,
                                                   const lx::IndexPath& index_path) {
    table.deselect_row_at(index_path, false);
    if (index_path.row >= 0 && index_path.row < kRowCount)
        open_row(static_cast<Row>(index_path.row));
}

void WPickGalleryViewController::open_row(Row row) {
    switch (row) {
        case kHeroes:
        case kItems:
        case kSkills:
            open_slot_row(row);
            return;
        case kZone:
            push_value_picker<WPickZoneViewController, WPickZoneDelegate>();
            return;
        case kTeamType:
            push_value_picker<WPickTeamTypeViewController, WPickTeamTypeDelegate>();
            return;
        case kTime:
            push_value_picker<WPickTimeViewController, WPickTimeDelegate>();
            return;
        case kRank:
            push_value_picker<WPickRankViewController, WPickRankDelegate>();
            return;
        // `kRowCount` counts the rows and is not itself a row.
        case kRowCount:
            return;
    }
}

void WPickGalleryViewController::open_slot_row(Row row) {
    const auto& slots = slots_of(row);
    // A full row is cleared to "" in every slot and redrawn, so picking starts over from slot 0. A
    // partly filled row keeps its picks and resumes at its first empty slot.
    if (WPickDictionary::all_filled(*slots)) {
        std::fill(slots->begin(), slots->end(), nlohmann::json(""));
        redraw_row(row);
    }
    // The item-build composer numbers its rows; this is its first.
    const std::optional<int> section = row == kItems ? std::optional<int>(0) : std::nullopt;
    auto pick =
        std::make_shared<WPickDictionary>(slots, 0, static_cast<int>(slots->size()), section);
    // With no empty slot this falls back to slot 0. That can only happen if the vector has no
    // slots, since a full row was just cleared.
    pick->set_cur_idx(pick->first_empty_slot().value_or(0));
    push_slot_picker(row, pick, true);
}

void WPickGalleryViewController::push_slot_picker(Row row,
                                                  const std::shared_ptr<WPickDictionary>& pick,
                                                  bool animated) {
    // Without a navigation controller nothing is pushed.
    auto navigation = navigation_controller();
    if (!navigation)
        return;
    if (row == kHeroes) {
        auto picker = std::make_shared<WHeroPickViewController>();
        picker->set_delegate(std::weak_ptr<WHeroPickDelegate>(self()));
        picker->set_out_tag(pick);
        picker->set_vc_title(pick->title(WHeroPickViewController::kTitle));
        navigation->push(picker, animated);
    } else if (row == kItems) {
        auto picker = std::make_shared<WItemPickViewController>();
        picker->set_delegate(std::weak_ptr<WItemPickDelegate>(self()));
        picker->set_out_tag(pick);
        picker->set_vc_title(pick->title(WItemPickViewController::kTitle));
        navigation->push(picker, animated);
    } else if (row == kSkills) {
        auto picker = std::make_shared<WPickSkillViewController>();
        picker->set_delegate(std::weak_ptr<WPickSkillDelegate>(self()));
        picker->set_out_tag(pick);
        picker->set_dic_hero(skill_hero_);
        picker->set_vc_title(pick->title("选择技能"));
        navigation->push(picker, animated);
    }
}

void WPickGalleryViewController::fill_slot(Row row,
                                           const std::shared_ptr<WPickDictionary>& pick,
                                           nlohmann::json record) {
    // A missing dictionary, or one already past its last slot, only closes the picker.
    if (!pick || pick->is_past_end()) {
        pop_picker(true);
        return;
    }
    // The filled picker pops without animation and the next one pushes with animation, so the
    // change looks like one transition. After the last empty slot is filled (the fifth hero, say),
    // `first_empty_slot` is empty and the chain stops with this screen on top.
    pick->fill_current(std::move(record));
    pop_picker(false);
    redraw_row(row);
    if (const auto next = pick->first_empty_slot()) {
        pick->set_cur_idx(*next);
        push_slot_picker(row, pick, true);
    }
}

void WPickGalleryViewController::didPickHeroOK_heros(WHeroPickViewController& picker,
                                                     const WHeroDataMng::RecordList& heros) {
    // Nothing picked leaves the picker open.
    if (heros.empty() || !heros.front())
        return;
    fill_slot(kHeroes, picker.out_tag(), *heros.front());
}

void WPickGalleryViewController::didPickItemOK_items(WItemPickViewController& picker,
                                                     const WItemDataMng::RecordList& items) {
    if (items.empty() || !items.front())
        return;
    fill_slot(kItems, picker.out_tag(), *items.front());
}

void WPickGalleryViewController::didPickSkill_skill(WPickSkillViewController& picker,
                                                    const nlohmann::json& skill) {
    // A skill that is not an object, or is an empty one, leaves the picker open.
    if (!skill.is_object() || skill.empty())
        return;
    fill_slot(kSkills, picker.out_tag(), skill);
}

void WPickGalleryViewController::didPickZone_zone(WPickZoneViewController&,
                                                  const std::string& zone) {
    take_value(kZone, zone);
}

void WPickGalleryViewController::didPickTeamType_type(WPickTeamTypeViewController&, int type) {
    const auto& texts = WPickTeamTypeViewController::type_texts();
    // A type in range shows its number and text; for example, type 1 with at least two texts shows
    // "1 " followed by `texts[1]`. An out-of-range type shows only its number.
    take_value(kTeamType, type >= 0 && type < static_cast<int>(texts.size())
                              ? std::to_string(type) + " " + texts[type]
                              : std::to_string(type));
}

void WPickGalleryViewController::didPickTime_time(WPickTimeViewController&,
                                                  const std::string& time) {
    take_value(kTime, time);
}

void WPickGalleryViewController::didPickRank_rank(WPickRankViewController&,
                                                  const std::string& rank) {
    take_value(kRank, rank);
}

void WPickGalleryViewController::take_value(Row row, std::string value) {
    // `at` throws for an index beyond the seven rows.
    values_.at(row) = std::move(value);
    pop_picker(true);
    redraw_row(row);
}

void WPickGalleryViewController::pop_picker(bool animated) {
    if (auto navigation = navigation_controller())
        navigation->pop(animated);
}

void WPickGalleryViewController::redraw_row(Row row) {
    // Before the view loads there is no table to redraw.
    if (table_)
        table_->reload_rows_at({lx::IndexPath::for_row(row, 0)});
}

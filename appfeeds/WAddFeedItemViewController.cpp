/*
 * Builds the item-build composer. The constructor makes three empty slot sets, and view_did_load
 * lays out a title and three stacked sections. A slot tap goes to start_pick; its picker answers
 * through didPickItemOK_items into did_pick, which calls back redraw_slots for that section. On
 * submit the base runs failed_check and then get_json, which writes one block per section in
 * section order.
 */
#include "appfeeds/WAddFeedItemViewController.h"

#include "datascreens/WItemPickViewController.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace {

// Slots per section, indexed like kHeadings and kIncomplete; section 2 has buttons 0..5.
constexpr int kSlotCounts[] = {3, 3, 6};
const char* const kHeadings[] = {"出门装备", "中期出装", "后期神装"};
const char* const kIncomplete[] = {"请完善出门装备", "请完善中期出装", "请完善后期神装"};
// With a 98-point section height, sections start at y = 45, 143 and 241.
constexpr double kSectionTop = 45;
constexpr double kSectionHeight = 98;
// Where the scroll view goes while a section's description is edited, so the keyboard leaves
// it in sight; the first section needs no move.
constexpr double kDesOffsets[] = {0, -50, -125};

}  // namespace

// The slot sets are made here rather than in view_did_load, because failed_check, get_json and
// slots() dereference array_s_.
WAddFeedItemViewController::WAddFeedItemViewController() {
    set_def_topic_id(kTopicId);
    for (int s = 0; s < kSections; ++s)
        array_s_[static_cast<size_t>(s)] = WPickDictionary::empty_slots(kSlotCounts[s]);
}

void WAddFeedItemViewController::view_did_load() {
    // The base runs first; the title and fields are added after it.
    WAddFeedBaseViewController::view_did_load();
    // With no hero, or a hero without "name", title_pre is just "出装"; a hero named "A" gives
    // "A出装".
    const auto name = dic_hero_ ? lx::Record::string(*dic_hero_, "name") : std::nullopt;
    set_title_pre(name.value_or("") + "出装");
    initView();
}

void WAddFeedItemViewController::initView() {
    text_title_ = add_title_field("标题");
    double y = kSectionTop;
    // Each section returns the y where the next one starts, so the sections stack without overlap.
    for (int s = 0; s < kSections; ++s)
        y = setup_item_pview_idx(y, s);
    // Drawing comes after every section exists, showing the empty slots.
    for (int s = 0; s < kSections; ++s)
        draw_section(s);
}

double WAddFeedItemViewController::setup_item_pview_idx(double y, int section) {
    const double width = content_width();
    const auto s = static_cast<size_t>(section);
    add_row_label(lx::Rect(10, y, width - 20, 18), kHeadings[s]);
    // The buttons hold the composer weakly, so they don't keep it alive; section is captured by
    // value for each row.
    std::weak_ptr<WAddFeedItemViewController> weak =
        std::static_pointer_cast<WAddFeedItemViewController>(shared_from_this());
    btns_[s] =
        add_slot_buttons(kSlotCounts[s], y + 23, section * kTagSection, [weak, section](int index) {
            if (auto self = weak.lock())
                self->action_pick(section, index);
        });
    text_dess_[s] = add_des_field(lx::Rect(20, y + 63, width - 40, 25));
    return y + kSectionHeight;
}

void WAddFeedItemViewController::draw_section(int section) {
    const auto s = static_cast<size_t>(section);
    draw_slots(btns_[s], *array_s_[s], WImageMgr::item_image);
}

// The section is passed on so the pick dictionary carries cur_sec, which redraw_slots needs to
// find the row.
void WAddFeedItemViewController::action_pick(int section, int index) {
    if (section < 0 || section >= kSections)
        return;
    start_pick(array_s_[static_cast<size_t>(section)], index, section);
}

void WAddFeedItemViewController::open_picker(std::shared_ptr<WPickDictionary> tag, bool animated) {
    push_picker<WItemPickViewController, WItemPickDelegate>(std::move(tag), kPickerWord, animated);
}

void WAddFeedItemViewController::didPickItemOK_items(WItemPickViewController& picker,
                                                     const WItemDataMng::RecordList& items) {
    // Only the first record is used; an empty list or a null first entry becomes nullptr, which
    // leaves the picker open.
    const nlohmann::json* record = !items.empty() && items.front() ? items.front().get() : nullptr;
    did_pick(picker.out_tag(), record);
}

void WAddFeedItemViewController::redraw_slots(const WPickDictionary& tag) {
    // A tag without a section redraws nothing.
    if (tag.cur_sec())
        draw_section(*tag.cur_sec());
}

bool WAddFeedItemViewController::text_field_should_begin_editing(lx::TextField& field) {
    // Starts at 1: the title and section 0's description stay in place, while sections 1 and 2
    // move to -50 and -125.
    for (int s = 1; s < kSections; ++s) {
        if (&field == text_dess_[static_cast<size_t>(s)].get())
            move_sub_view_to(kDesOffsets[s]);
    }
    return true;
}

void WAddFeedItemViewController::resign_all() {
    // Before the view loads there are no fields, so there is nothing to resign.
    if (!text_title_)
        return;
    text_title_->resign_first_responder();
    for (const auto& field : text_dess_)
        field->resign_first_responder();
    reset_view_offset();
}

std::optional<std::string> WAddFeedItemViewController::failed_check() {
    if (auto message = check_title(*text_title_))
        return message;
    // Sections are checked top to bottom; only the first incomplete one is reported.
    for (int s = 0; s < kSections; ++s) {
        if (!check_must_add_ok(*array_s_[static_cast<size_t>(s)]))
            return std::string(kIncomplete[s]);
    }
    return std::nullopt;
}

std::optional<std::string> WAddFeedItemViewController::get_json() {
    auto blocks = nlohmann::json::array();
    for (int s = 0; s < kSections; ++s)
        blocks.push_back(_get_secsion_array4json(s));
    return post_text(text_title_->text(), kTypeKey, blocks);
}

nlohmann::json WAddFeedItemViewController::_get_secsion_array4json(int section) const {
    if (section < 0 || section >= kSections)
        return nlohmann::json::object();
    const auto s = static_cast<size_t>(section);
    const auto& des = text_dess_[s];
    // Before the view loads the description field is null and the block gets no "des".
    return block(kHeadings[s], des ? std::optional(des->text()) : std::nullopt, array_s_[s].get());
}

/*
 * Builds the team-up composer. view_did_load lays out a prefilled title, rows for zone, nickname,
 * rank tier and play time, and a row of three hero slots. The zone, rank and time buttons each
 * push their own picker, whose answer goes into the row's field through take_pick. The hero slots
 * instead go through start_pick and did_pick. On submit, failed_check tests the title, then the
 * four text fields for emptiness, then the hero slots; get_json writes five blocks, and only the
 * hero block carries items.
 */
#include "appfeeds/WAddFeedPlayTeamViewController.h"

#include "datascreens/WHeroPickViewController.h"
#include "datascreens/WPickRankViewController.h"
#include "datascreens/WPickTimeViewController.h"
#include "datascreens/WPickZoneViewController.h"
#include "gamedata/WImageMgr.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace {

const char* const kPickHeadings[] = {"游戏大区", "排位段位", "上线时间"};
constexpr double kFieldRowHeight = 58;
constexpr double kHeroRowHeight = 98;
// Where the scroll view goes while a lower field is edited, so the keyboard leaves it in sight.
constexpr double kRankOffset = -50;
constexpr double kTimeOffset = -100;
constexpr double kHeroOffset = -158;

}  // namespace

WAddFeedPlayTeamViewController::WAddFeedPlayTeamViewController() {
    // The constructor sets only the topic; the hero slots come from the member initializer.
    set_def_topic_id(kTopicId);
}

void WAddFeedPlayTeamViewController::view_did_load() {
    WAddFeedBaseViewController::view_did_load();
    // The bar shows "一起开黑吧", while the stored title_pre stays "开黑".
    set_title_pre(kTitlePre, std::string(kNavTitle));
    initView();
}

void WAddFeedPlayTeamViewController::initView() {
    text_title_ = add_title_field("");
    // The title starts filled with a default text, so the writer can post without typing one.
    text_title_->set_text(kDefaultTitle);
    // At 58 points per field row, zone sits at 45, nickname at 103, rank at 161, time at 219, and
    // the hero row at 277.
    double y = 45;
    y = setup_item_pview_idx(y, Zone);
    y = draw_name_pview(y);
    y = setup_item_pview_idx(y, Rank);
    y = setup_item_pview_idx(y, Time);
    draw_hero_pview(y);
}

double WAddFeedPlayTeamViewController::setup_item_pview_idx(double y, int row) {
    const double width = content_width();
    add_row_label(lx::Rect(20, y, width - 20, 18), kPickHeadings[row]);
    auto pick = lx::View::make<lx::Button>(lx::Rect(20, y + 23, 35, 25));
    pick->set_title("选择");
    pick->set_title_font(lx::Font::system(12));
    pick->set_background_color(lx::Color::gray());
    pick->set_corner_radius(5);
    // Tags run 1000..1002; the action reads sender.tag() instead of capturing row, so action_pick
    // chooses the picker from the tag alone.
    pick->set_tag(kPickTag + row);
    std::weak_ptr<WAddFeedPlayTeamViewController> weak =
        std::static_pointer_cast<WAddFeedPlayTeamViewController>(shared_from_this());
    pick->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
        if (auto self = weak.lock())
            self->action_pick(sender.tag());
    });
    sub_view()->add_subview(pick);
    auto field = add_des_field(lx::Rect(70, y + 23, width - 90, 25));
    (row == Zone ? text_zone_ : row == Rank ? text_rank_ : text_time_) = field;
    return y + kFieldRowHeight;
}

double WAddFeedPlayTeamViewController::draw_name_pview(double y) {
    const double width = content_width();
    add_row_label(lx::Rect(20, y, width - 20, 18), "玩家昵称");
    text_name_ = add_des_field(lx::Rect(20, y + 23, width - 40, 25));
    return y + kFieldRowHeight;
}

double WAddFeedPlayTeamViewController::draw_hero_pview(double y) {
    const double width = content_width();
    add_row_label(lx::Rect(20, y, width - 20, 18), "擅长英雄");
    std::weak_ptr<WAddFeedPlayTeamViewController> weak =
        std::static_pointer_cast<WAddFeedPlayTeamViewController>(shared_from_this());
    // Hero buttons are tagged 2000..2002, apart from the 1000s of the picker buttons.
    btns_ = add_slot_buttons(kHeroCount, y + 23, kHeroTag, [weak](int index) {
        if (auto self = weak.lock())
            self->action_pick_hero(index);
    });
    text_hero_ = add_des_field(lx::Rect(20, y + 63, width - 40, 25));
    // Draws the three empty hero slots once the buttons exist.
    redraw_hero();
    return y + kHeroRowHeight;
}

void WAddFeedPlayTeamViewController::redraw_hero() {
    draw_slots(btns_, *array_hero_, WImageMgr::hero_image);
}

void WAddFeedPlayTeamViewController::action_pick(int tag) {
    // The keyboard and any offset are dropped before a picker is pushed, even for a tag that opens
    // nothing.
    resign_all();
    auto self = std::static_pointer_cast<WAddFeedPlayTeamViewController>(shared_from_this());
    std::shared_ptr<lx::ViewController> picker;
    if (tag == kPickTag + Zone) {
        auto zone = lx::ViewController::make<WPickZoneViewController>();
        // Each picker gets the composer as the interface it calls back, so its answer arrives in
        // the matching didPick method.
        zone->set_delegate(std::weak_ptr<WPickZoneDelegate>(self));
        picker = zone;
    } else if (tag == kPickTag + Rank) {
        auto rank = lx::ViewController::make<WPickRankViewController>();
        rank->set_delegate(std::weak_ptr<WPickRankDelegate>(self));
        picker = rank;
    } else if (tag == kPickTag + Time) {
        auto time = lx::ViewController::make<WPickTimeViewController>();
        time->set_delegate(std::weak_ptr<WPickTimeDelegate>(self));
        picker = time;
    }
    if (picker)
        push_screen(picker, true);
}

void WAddFeedPlayTeamViewController::take_pick(lx::TextField& field, const std::string& text) {
    // The pick replaces whatever the writer typed. The pop removes the top screen, which is the
    // picker pushed by action_pick.
    field.set_text(text);
    navigation_controller()->pop(true);
}

void WAddFeedPlayTeamViewController::didPickZone_zone(WPickZoneViewController&,
                                                      const std::string& zone) {
    take_pick(*text_zone_, zone);
}

void WAddFeedPlayTeamViewController::didPickRank_rank(WPickRankViewController&,
                                                      const std::string& rank) {
    take_pick(*text_rank_, rank);
}

void WAddFeedPlayTeamViewController::didPickTime_time(WPickTimeViewController&,
                                                      const std::string& time) {
    take_pick(*text_time_, time);
}

void WAddFeedPlayTeamViewController::open_picker(std::shared_ptr<WPickDictionary> tag,
                                                 bool animated) {
    // The hero pick dictionary has no section; redraw_slots redraws the single hero row whatever
    // the tag says.
    push_picker<WHeroPickViewController, WHeroPickDelegate>(std::move(tag), "选择英雄", animated);
}

void WAddFeedPlayTeamViewController::didPickHeroOK_heros(WHeroPickViewController& picker,
                                                         const WHeroDataMng::RecordList& heros) {
    // Only the first hero is used; an empty list or a null entry becomes nullptr, which leaves the
    // picker open.
    const nlohmann::json* record = !heros.empty() && heros.front() ? heros.front().get() : nullptr;
    did_pick(picker.out_tag(), record);
}

bool WAddFeedPlayTeamViewController::text_field_should_begin_editing(lx::TextField& field) {
    // The title, zone and nickname fields keep the view in place; lower rows move it further up
    // the lower they sit.
    if (&field == text_rank_.get())
        move_sub_view_to(kRankOffset);
    else if (&field == text_time_.get())
        move_sub_view_to(kTimeOffset);
    else if (&field == text_hero_.get())
        move_sub_view_to(kHeroOffset);
    return true;
}

void WAddFeedPlayTeamViewController::resign_all() {
    // Before the view loads the fields are null, so the function returns early.
    if (!text_title_)
        return;
    for (const auto& field :
         {text_title_, text_hero_, text_zone_, text_rank_, text_time_, text_name_})
        field->resign_first_responder();
    reset_view_offset();
}

std::optional<std::string> WAddFeedPlayTeamViewController::failed_check() {
    if (auto message = check_title(*text_title_))
        return message;
    // The order of the checks is not the order on the screen: the nickname comes after the time.
    const std::pair<const lx::TextField*, const char*> required[] = {
        {text_zone_.get(), "请完善游戏大区信息"},
        {text_rank_.get(), "请完善段位信息"},
        {text_time_.get(), "请完善上线时间信息"},
        {text_name_.get(), "请完善玩家昵称信息"},
    };
    for (const auto& [field, message] : required) {
        // Only an empty string fails, so a text of spaces passes.
        if (field->text().empty())
            return std::string(message);
    }
    // The heroes are checked after every text field, so a missing nickname is reported before
    // missing heroes.
    if (!check_must_add_ok(*array_hero_))
        return std::string("请完善擅长英雄信息");
    return std::nullopt;
}

std::optional<std::string> WAddFeedPlayTeamViewController::get_json() {
    // Blocks follow the screen order, not the check order; the four text rows carry only "des".
    auto blocks = nlohmann::json::array({
        block("游戏大区", text_zone_->text(), nullptr),
        block("玩家昵称", text_name_->text(), nullptr),
        block("排位段位", text_rank_->text(), nullptr),
        block("上线时间", text_time_->text(), nullptr),
        block("擅长英雄", text_hero_->text(), array_hero_.get()),
    });
    return post_text(text_title_->text(), "globe_share_team", blocks);
}

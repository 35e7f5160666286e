/*
 * Sets up the lineup composer. The constructor fixes the topic, view_did_load turns the team type
 * set before loading into the slot count and title, and every slot opens a hero picker whose first
 * chosen hero fills the slot that asked.
 */
#include "appfeeds/WAddFeedTeamViewController.h"

#include "datascreens/WHeroPickViewController.h"
#include "gamedata/WImageMgr.h"

namespace {

struct LineupType {
    const char* title;
    int heroes;
};
constexpr LineupType kTypes[] = {{"5v5阵容", 5}, {"单条之王", 1}, {"3v3阵容", 3}};

}  // namespace

WAddFeedTeamViewController::WAddFeedTeamViewController() {
    set_def_topic_id(kTopicId);
}

std::string WAddFeedTeamViewController::type_title(int type) {
    // Index 1 gives its title and 1 hero; 3 or -1 give "" and 0, so view_did_load then makes no
    // slots.
    return type >= 0 && type < 3 ? kTypes[type].title : "";
}

int WAddFeedTeamViewController::type_hero_count(int type) {
    return type >= 0 && type < 3 ? kTypes[type].heroes : 0;
}

void WAddFeedTeamViewController::view_did_load() {
    WAddFeedRowViewController::view_did_load();
    // team_type_ is read here, so set_team_type after the view loads changes nothing shown.
    hero_cnt_ = type_hero_count(team_type_);
    set_slot_count(hero_cnt_);
    set_title_pre(type_title(team_type_));
    initView(title_pre());
}

void WAddFeedTeamViewController::open_picker(std::shared_ptr<WPickDictionary> tag, bool animated) {
    push_picker<WHeroPickViewController, WHeroPickDelegate>(std::move(tag), "选择英雄", animated);
}

void WAddFeedTeamViewController::didPickHeroOK_heros(WHeroPickViewController& picker,
                                                     const WHeroDataMng::RecordList& heros) {
    // An empty pick or a null first record still reaches did_pick, as nullptr.
    const nlohmann::json* record = !heros.empty() && heros.front() ? heros.front().get() : nullptr;
    did_pick(picker.out_tag(), record);
}

WAddFeedBaseViewController::SlotImage WAddFeedTeamViewController::slot_image() const {
    return WImageMgr::hero_image;
}

/*
 * Builds the skill-combo composer on the one-row base: it sets the topic and slot count at
 * construction, titles the post from the hero's name, and opens a skill picker for that hero for
 * each slot.
 */
#include "appfeeds/WAddFeedSkillViewController.h"

#include "datascreens/WPickSkillViewController.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"

WAddFeedSkillViewController::WAddFeedSkillViewController() {
    set_def_topic_id(kTopicId);
    // The slot count must be set before initView, which sizes the button row from the slots.
    set_slot_count(kSlotCount);
}

void WAddFeedSkillViewController::view_did_load() {
    WAddFeedRowViewController::view_did_load();
    const auto name = dic_hero_ ? lx::Record::string(*dic_hero_, "name") : std::nullopt;
    // With no hero or no name, title_pre is just "连招".
    set_title_pre(name.value_or("") + "连招");
    initView("连招");
}

void WAddFeedSkillViewController::open_picker(std::shared_ptr<WPickDictionary> tag, bool animated) {
    // Every skill picker of the chain lists this composer's hero.
    auto picker = lx::ViewController::make<WPickSkillViewController>();
    // Every picker in the chain gets the same hero, so it lists that hero's skills.
    picker->set_dic_hero(dic_hero_);
    picker->set_vc_title(tag->title("选择技能"));
    picker->set_out_tag(std::move(tag));
    picker->set_delegate(std::static_pointer_cast<WAddFeedSkillViewController>(shared_from_this()));
    push_screen(picker, animated);
}

void WAddFeedSkillViewController::didPickSkill_skill(WPickSkillViewController& picker,
                                                     const nlohmann::json& skill) {
    // A skill entry with no members is no pick.
    did_pick(picker.out_tag(), skill.is_object() && !skill.empty() ? &skill : nullptr);
}

WAddFeedBaseViewController::SlotImage WAddFeedSkillViewController::slot_image() const {
    return WImageMgr::skill_image;
}

#pragma once

#include "appfeeds/WAddFeedRowViewController.h"
#include "datascreens/WPickSkillDelegate.h"

// Composes a skill combo for one hero: a title, six skill slots (a skill may fill several) and
// a description, posted into the skill-combo topic. Every skill picker lists this hero's skills.
class WAddFeedSkillViewController : public WAddFeedRowViewController, public WPickSkillDelegate {
public:
    WAddFeedSkillViewController();

    const char* class_name() const override { return "WAddFeedSkillViewController"; }

    // Set before the view loads.
    void set_dic_hero(std::shared_ptr<const nlohmann::json> hero) { dic_hero_ = std::move(hero); }

    // WPickSkillDelegate
    void didPickSkill_skill(WPickSkillViewController& picker, const nlohmann::json& skill) override;

    static constexpr const char* kTopicId = "56a48b157019c94c942bc1b2";
    static constexpr int kSlotCount = 6;

protected:
    void view_did_load() override;
    void open_picker(std::shared_ptr<WPickDictionary> tag, bool animated) override;
    SlotImage slot_image() const override;
    std::string incomplete_message() const override { return "请完善技能信息"; }
    std::string type_key() const override { return "globe_share_skill"; }
    std::string block_name() const override { return "连招"; }

private:
    std::shared_ptr<const nlohmann::json> dic_hero_;
};

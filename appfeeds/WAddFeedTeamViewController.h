#pragma once

#include "appfeeds/WAddFeedRowViewController.h"
#include "datascreens/WHeroPickDelegate.h"

// Composes a team lineup: a title, one hero slot a position (5 for "5v5阵容", 1 for "单条之王",
// 3 for "3v3阵容", none for an unknown type) and a description, posted into the lineup topic.
class WAddFeedTeamViewController : public WAddFeedRowViewController, public WHeroPickDelegate {
public:
    WAddFeedTeamViewController();

    const char* class_name() const override { return "WAddFeedTeamViewController"; }

    // Set before the view loads: 0 5v5, 1 single lane, 2 3v3.
    void set_team_type(int type) { team_type_ = type; }
    int team_type() const { return team_type_; }
    int hero_cnt() const { return hero_cnt_; }

    // The lineup type's heading and hero count; "" and 0 for an unknown type.
    static std::string type_title(int type);
    static int type_hero_count(int type);

    // WHeroPickDelegate
    void didPickHeroOK_heros(WHeroPickViewController& picker,
                             const WHeroDataMng::RecordList& heros) override;

    static constexpr const char* kTopicId = "56a48b10ee78503a4387fcb8";

protected:
    void view_did_load() override;
    void open_picker(std::shared_ptr<WPickDictionary> tag, bool animated) override;
    SlotImage slot_image() const override;
    std::string incomplete_message() const override { return "请完善英雄信息"; }
    std::string type_key() const override { return "globe_share_team"; }
    std::string block_name() const override { return title_pre(); }

private:
    int team_type_ = 0;
    int hero_cnt_ = 0;
};

/*
 * Declares the team-up composer as a base composer that also implements four picker interfaces:
 * three answer with a string for a field, and the hero picker answers with records for the slot
 * row. The text fields are null until view_did_load builds them, while the hero slots exist from
 * construction. Button tags keep the picker rows (1000 + Row) apart from the hero slots (2000 +
 * index).
 */
#pragma once

#include <array>
#include <memory>

#include "appfeeds/WAddFeedBaseViewController.h"
#include "datascreens/WHeroPickDelegate.h"
#include "datascreens/WPickRankDelegate.h"
#include "datascreens/WPickTimeDelegate.h"
#include "datascreens/WPickZoneDelegate.h"

// Composes a team-up call: game zone, nickname, rank tier and play time (each picked or typed)
// and three favourite heroes with a description, posted as "开黑" into the team-up topic.
class WAddFeedPlayTeamViewController : public WAddFeedBaseViewController,
                                       public WPickZoneDelegate,
                                       public WPickRankDelegate,
                                       public WPickTimeDelegate,
                                       public WHeroPickDelegate {
public:
    // The picker rows, by index: the "选择" buttons are tagged kPickTag + row.
    enum Row { Zone = 0, Rank = 1, Time = 2 };

    WAddFeedPlayTeamViewController();

    const char* class_name() const override { return "WAddFeedPlayTeamViewController"; }

    // These return null until the view has loaded.
    const std::shared_ptr<lx::TextField>& text_title() const { return text_title_; }
    const std::shared_ptr<lx::TextField>& text_zone() const { return text_zone_; }
    const std::shared_ptr<lx::TextField>& text_name() const { return text_name_; }
    const std::shared_ptr<lx::TextField>& text_rank() const { return text_rank_; }
    const std::shared_ptr<lx::TextField>& text_time() const { return text_time_; }
    const std::shared_ptr<lx::TextField>& text_hero() const { return text_hero_; }
    // Valid before the view loads, because array_hero_ is built by its initializer.
    const Slots& slots() const { return *array_hero_; }
    const SlotButtons& buttons() const { return btns_; }

    // The "选择" buttons: 1000 zone, 1001 rank tier, 1002 play time; any other tag nothing.
    void action_pick(int tag);
    // No section is given, because there is only one slot row.
    void action_pick_hero(int index) { start_pick(array_hero_, index); }
    void tappedCancel() override { resign_all(); }
    void resign_all();
    std::optional<std::string> get_json() override;

    void didPickZone_zone(WPickZoneViewController& picker, const std::string& zone) override;
    void didPickRank_rank(WPickRankViewController& picker, const std::string& rank) override;
    void didPickTime_time(WPickTimeViewController& picker, const std::string& time) override;
    void didPickHeroOK_heros(WHeroPickViewController& picker,
                             const WHeroDataMng::RecordList& heros) override;
    // lx::TextFieldDelegate
    bool text_field_should_begin_editing(lx::TextField& field) override;

    static constexpr const char* kTopicId = "56a48b217019c94c942bc1b5";
    static constexpr const char* kTitlePre = "开黑";
    static constexpr const char* kNavTitle = "一起开黑吧";
    static constexpr const char* kDefaultTitle = "经常组队玩的加我吧";
    // Added to a Row value it gives the button tags 1000, 1001 and 1002, which action_pick
    // compares against.
    static constexpr int kPickTag = 1000;
    static constexpr int kHeroTag = 2000;
    // Sizes both the slot set and the button row, so slot i matches button 2000 + i.
    static constexpr int kHeroCount = 3;

protected:
    void view_did_load() override;
    std::optional<std::string> failed_check() override;
    void open_picker(std::shared_ptr<WPickDictionary> tag, bool animated) override;
    // The tag is ignored, because the hero row is the only slot row.
    void redraw_slots(const WPickDictionary&) override { redraw_hero(); }

private:
    void initView();
    double setup_item_pview_idx(double y, int row);
    double draw_name_pview(double y);
    double draw_hero_pview(double y);
    void redraw_hero();
    // Puts a picked text into its field and pops the picker.
    void take_pick(lx::TextField& field, const std::string& text);

    std::shared_ptr<lx::TextField> text_title_;
    std::shared_ptr<lx::TextField> text_zone_;
    std::shared_ptr<lx::TextField> text_name_;
    std::shared_ptr<lx::TextField> text_rank_;
    std::shared_ptr<lx::TextField> text_time_;
    std::shared_ptr<lx::TextField> text_hero_;
    // Three empty slots made with the object, so failed_check and get_json have slots to read.
    std::shared_ptr<Slots> array_hero_ = WPickDictionary::empty_slots(kHeroCount);
    SlotButtons btns_;
};

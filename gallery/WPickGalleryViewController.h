#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "datascreens/WHeroPickDelegate.h"
#include "datascreens/WItemPickDelegate.h"
#include "datascreens/WPickDictionary.h"
#include "datascreens/WPickRankDelegate.h"
#include "datascreens/WPickSkillDelegate.h"
#include "datascreens/WPickTeamTypeDelegate.h"
#include "datascreens/WPickTimeDelegate.h"
#include "datascreens/WPickZoneDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class TableView;
}

// The post composers' pickers on one screen, for the gallery until the composers host them.
// Each row opens a picker the way a composer does and shows what came back: the slot rows (five
// lineup heroes, three items of a build, six skills of a combo) run the slot chain through a
// pick dictionary, one picker after another until the row is full; the other rows take one
// value.
class WPickGalleryViewController : public WBaseViewController,
                                   public lx::TableViewDataSource,
                                   public lx::TableViewDelegate,
                                   public WHeroPickDelegate,
                                   public WItemPickDelegate,
                                   public WPickSkillDelegate,
                                   public WPickZoneDelegate,
                                   public WPickTeamTypeDelegate,
                                   public WPickTimeDelegate,
                                   public WPickRankDelegate {
public:
    enum Row { kHeroes, kItems, kSkills, kZone, kTeamType, kTime, kRank, kRowCount };

    WPickGalleryViewController();

    const char* class_name() const override { return "WPickGalleryViewController"; }

    const std::shared_ptr<lx::TableView>& table() const { return table_; }
    // The slot rows' slots and the other rows' values, as the rows show them.
    const WPickDictionary::Slots& hero_slots() const { return *hero_slots_; }
    const WPickDictionary::Slots& item_slots() const { return *item_slots_; }
    const WPickDictionary::Slots& skill_slots() const { return *skill_slots_; }
    // The row's value as its second line shows it.
    std::string row_value(Row row) const;

    // Opens the row's picker; a full slot row starts again from empty.
    void open_row(Row row);

    // lx::TableViewDataSource
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    // lx::TableViewDelegate
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

    void didPickHeroOK_heros(WHeroPickViewController& picker,
                             const WHeroDataMng::RecordList& heros) override;
    void didPickItemOK_items(WItemPickViewController& picker,
                             const WItemDataMng::RecordList& items) override;
    void didPickSkill_skill(WPickSkillViewController& picker, const nlohmann::json& skill) override;
    void didPickZone_zone(WPickZoneViewController& picker, const std::string& zone) override;
    void didPickTeamType_type(WPickTeamTypeViewController& picker, int type) override;
    void didPickTime_time(WPickTimeViewController& picker, const std::string& time) override;
    void didPickRank_rank(WPickRankViewController& picker, const std::string& rank) override;

    static constexpr const char* kTitle = "发帖选择器";

protected:
    void view_did_load() override;

private:
    std::shared_ptr<WPickGalleryViewController> self();
    const std::shared_ptr<WPickDictionary::Slots>& slots_of(Row row) const;
    void open_slot_row(Row row);
    // Pushes the slot row's picker for the dictionary's current slot.
    void push_slot_picker(Row row, const std::shared_ptr<WPickDictionary>& pick, bool animated);
    // A composer's answer to a slot picker: fill the slot, close the picker, open the next
    // empty slot's.
    void fill_slot(Row row, const std::shared_ptr<WPickDictionary>& pick, nlohmann::json record);
    // Closes the top picker and shows the value in its row.
    void take_value(Row row, std::string value);
    void pop_picker(bool animated);
    // Pushes a picker of one value with this screen as its delegate.
    template <class Picker, class Delegate>
    void push_value_picker() {
        auto picker = std::make_shared<Picker>();
        picker->set_delegate(std::weak_ptr<Delegate>(self()));
        if (auto navigation = navigation_controller())
            navigation->push(picker, true);
    }
    void redraw_row(Row row);

    std::shared_ptr<WPickDictionary::Slots> hero_slots_;
    std::shared_ptr<WPickDictionary::Slots> item_slots_;
    std::shared_ptr<WPickDictionary::Slots> skill_slots_;
    // The hero whose skills the combo row offers: the first with a skill list.
    std::shared_ptr<const nlohmann::json> skill_hero_;
    std::vector<std::string> values_;
    std::shared_ptr<lx::TableView> table_;
};

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "datascreens/WPickDictionary.h"
#include "datascreens/WPickSkillDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class TableView;
}

// Chooses one skill of a hero, or the normal attack, for a skill-combo post: one row a skill
// with its picture and name. The hero's first skill entry (its passive) is not offered. A hero
// record without a skill list shows an empty screen.
class WPickSkillViewController : public WBaseViewController,
                                 public lx::TableViewDataSource,
                                 public lx::TableViewDelegate {
public:
    const char* class_name() const override { return "WPickSkillViewController"; }

    // Set before the view loads: the rows are made from it then.
    void set_dic_hero(std::shared_ptr<const nlohmann::json> hero) { dic_hero_ = std::move(hero); }
    const std::shared_ptr<const nlohmann::json>& dic_hero() const { return dic_hero_; }
    void set_vc_title(std::string title) { vc_title_ = std::move(title); }
    void set_delegate(std::weak_ptr<WPickSkillDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The opener's payload, handed back untouched.
    const std::shared_ptr<WPickDictionary>& out_tag() const { return out_tag_; }
    void set_out_tag(std::shared_ptr<WPickDictionary> tag) { out_tag_ = std::move(tag); }

    // The skill rows; nothing when the hero has no skill list.
    const std::optional<std::vector<nlohmann::json>>& array() const { return array_; }
    // Null when the hero has no skill list.
    const std::shared_ptr<lx::TableView>& table() const { return table_; }

    // The rows a hero record offers: each skill entry after the first, a key made up
    // ("<hero key>_<index>") where it has none, then the normal attack; nothing when the
    // record has no skill list.
    static std::optional<std::vector<nlohmann::json>> skill_rows(const nlohmann::json& hero);

    void setut_view();

    // lx::TableViewDataSource
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;

    // lx::TableViewDelegate
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

    static constexpr const char* kAttackKey = "attack";
    static constexpr const char* kAttackName = "普通攻击A";

protected:
    void view_did_load() override;

private:
    std::shared_ptr<const nlohmann::json> dic_hero_;
    std::string vc_title_;
    std::weak_ptr<WPickSkillDelegate> delegate_;
    std::shared_ptr<WPickDictionary> out_tag_;
    std::shared_ptr<lx::TableView> table_;
    std::optional<std::vector<nlohmann::json>> array_;
};

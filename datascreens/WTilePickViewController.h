#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "datascreens/WPickDictionary.h"
#include "platform/foundation/Record.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class TableView;
}

// What the hero and item pickers share: a grid of record tiles in titled sections under a
// navigation bar with a "提交" button, and a pick that a tap adds a record to or, when a record
// with the same "key" is already picked, takes it out of. When the pick limit is 1 the tap that
// leaves exactly one record picked submits at once. The picker never leaves the screen by
// itself: its delegate pops it.
//
// A subclass builds its sections in view_did_load before calling setup_view, and answers the
// section words, record counts and tile rows.
class WTilePickViewController : public WBaseViewController,
                                public lx::TableViewDataSource,
                                public lx::TableViewDelegate {
public:
    // The navigation-bar title; nothing means the picker's own ("选择英雄", "选择装备").
    const std::optional<std::string>& vc_title() const { return vc_title_; }
    void set_vc_title(std::optional<std::string> title) { vc_title_ = std::move(title); }
    // The opener's payload, handed back untouched.
    const std::shared_ptr<WPickDictionary>& out_tag() const { return out_tag_; }
    void set_out_tag(std::shared_ptr<WPickDictionary> tag) { out_tag_ = std::move(tag); }
    // How many picks a tap submits at by itself (1 unless set).
    int can_pick_cnt() const { return can_pick_cnt_; }
    void set_can_pick_cnt(int count) { can_pick_cnt_ = count; }

    // The word shown after each section word ("全部").
    const std::string& filter() const { return filter_; }
    const std::shared_ptr<lx::TableView>& table() const { return table_; }
    int cnt_per_row() const { return cnt_per_row_; }

    // Kept for openers that will offer fewer records or insist on a full pick; no operation of
    // the picker reads either yet.
    const std::vector<std::shared_ptr<const nlohmann::json>>& array_except() const {
        return array_except_;
    }
    void set_array_except(std::vector<std::shared_ptr<const nlohmann::json>> records) {
        array_except_ = std::move(records);
    }
    bool need_pick_full() const { return need_pick_full_; }
    void set_need_pick_full(bool full) { need_pick_full_ = full; }

    // Runs after every change of the pick. The pickers mark nothing in their grid, so the base
    // draws nothing; a picker that shows its pick overrides it.
    virtual void redraw_pick_view() {}
    // A picker has no ad row: nothing. Nothing in the application asks.
    std::shared_ptr<lx::TableViewCell> get_ad_cell(lx::TableView& table);

    void setup_view();
    void setupRightBtn() override;
    // "提交", and the submit a tap makes by itself: reports the pick to the delegate.
    void actionRight(lx::Control& sender) override;
    void actionRight();

    // lx::TableViewDataSource
    int number_of_sections(lx::TableView& table) override;
    int number_of_rows_in_section(lx::TableView& table, int section) override;

    // lx::TableViewDelegate
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;
    std::optional<double> height_for_header_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::View> view_for_header_in_section(lx::TableView& table,
                                                         int section) override;

    static constexpr const char* kSubmitTitle = "提交";
    static constexpr const char* kFilterAll = "全部";

protected:
    explicit WTilePickViewController(int cnt_per_row);

    virtual std::string default_title() const = 0;
    virtual int section_count() const = 0;
    virtual size_t record_count(int section) const = 0;
    virtual std::string section_word(int section) const = 0;
    // The height of a tile row below its square picture.
    virtual double row_text_height() const = 0;
    // Sends the pick to the delegate, when there is one.
    virtual void send_pick() = 0;

    // "word filter", the text of a section's header.
    std::string header_text(int section) const;

    // Adds the record to the pick, or takes out every picked record with its "key" (a record
    // without a key never matches). Answers whether it was added.
    template <class List>
    static bool toggle_pick(List& picks, const typename List::value_type& record) {
        const auto key = lx::Record::string(*record, "key");
        const auto same_key = [&key](const typename List::value_type& picked) {
            return picked && lx::Record::string(*picked, "key") == key;
        };
        if (key && std::any_of(picks.begin(), picks.end(), same_key)) {
            std::erase_if(picks, same_key);
            return false;
        }
        picks.push_back(record);
        return true;
    }
    // After a record was added: whether the pick is now the one the limit submits.
    bool submits_at(size_t picked) const { return can_pick_cnt_ == 1 && picked == 1; }

    std::string filter_ = kFilterAll;

private:
    std::optional<std::string> vc_title_;
    std::shared_ptr<WPickDictionary> out_tag_;
    std::vector<std::shared_ptr<const nlohmann::json>> array_except_;
    int can_pick_cnt_ = 1;
    bool need_pick_full_ = false;
    const int cnt_per_row_;
    std::shared_ptr<lx::TableView> table_;
};

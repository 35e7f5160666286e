#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// What a post composer hands a hero, item or skill picker as its out_tag and reads back in the
// picker's callback, so that one picker after another fills a row of slots. Pickers only carry
// it; the composer owns its meaning.
//
// The composer's own names for its parts are the dictionary keys "kW_Pick_Array" (the slots),
// "kW_Pick_Cur_Idx" (the slot being filled), "kW_Pick_All_Cnt" (the slot count) and
// "kW_Pick_Cur_Sec" (which of the item-build composer's three slot rows).
class WPickDictionary {
public:
    // One entry a slot: the record filling it (an object), or the empty string while empty.
    using Slots = std::vector<nlohmann::json>;

    // Shares the composer's slot array, so filling a slot here fills the composer's.
    WPickDictionary(std::shared_ptr<Slots> slots,
                    int cur_idx,
                    int all_cnt,
                    std::optional<int> cur_sec = std::nullopt);

    const std::shared_ptr<Slots>& pick_array() const { return pick_array_; }
    int cur_idx() const { return cur_idx_; }
    void set_cur_idx(int index) { cur_idx_ = index; }
    int all_cnt() const { return all_cnt_; }
    const std::optional<int>& cur_sec() const { return cur_sec_; }

    // The slot index is at or past the slot count: the composer only closes the picker.
    bool is_past_end() const { return cur_idx_ >= all_cnt_; }
    // Puts the record into the current slot; false (and nothing stored) when that slot is not
    // one of the array's, whatever the count says.
    bool fill_current(nlohmann::json record);
    // The first slot from index 0 that holds no record.
    std::optional<int> first_empty_slot() const;
    // The picker title for the current slot: the word, the slot number from 1, "/", the count
    // ("选择英雄2/5").
    std::string title(const std::string& word) const;

    // An empty slot row of `count` slots.
    static std::shared_ptr<Slots> empty_slots(int count);
    // Whether every slot holds a record (an empty row does).
    static bool all_filled(const Slots& slots);

private:
    std::shared_ptr<Slots> pick_array_;
    int cur_idx_;
    int all_cnt_;
    std::optional<int> cur_sec_;
};

/*
 * Keeps the slot-row bookkeeping that a composer passes along to its pickers: a shared slot array,
 * the current index and the count, with helpers to fill the array, scan it and title the picker. A
 * slot counts as filled only when it holds a JSON object. Anything else, such as the empty string
 * written by empty_slots, counts as empty.
 */
#include "datascreens/WPickDictionary.h"

#include <algorithm>
#include <utility>

WPickDictionary::WPickDictionary(std::shared_ptr<Slots> slots,
                                 int cur_idx,
                                 int all_cnt,
                                 std::optional<int> cur_sec)
    : pick_array_(slots ? std::move(slots) : std::make_shared<Slots>()),
      cur_idx_(cur_idx),
      all_cnt_(all_cnt),
      cur_sec_(cur_sec) {}

bool WPickDictionary::fill_current(nlohmann::json record) {
    // The count is the composer's word; the array decides what can be written.
    if (cur_idx_ < 0 || static_cast<size_t>(cur_idx_) >= pick_array_->size())
        return false;
    (*pick_array_)[static_cast<size_t>(cur_idx_)] = std::move(record);
    return true;
}

std::optional<int> WPickDictionary::first_empty_slot() const {
    // For example, slots [object, "", object] give 1.
    const auto found = std::find_if(pick_array_->begin(), pick_array_->end(),
                                    [](const nlohmann::json& slot) { return !slot.is_object(); });
    if (found == pick_array_->end())
        return std::nullopt;
    return static_cast<int>(found - pick_array_->begin());
}

std::string WPickDictionary::title(const std::string& word) const {
    // For example, word W with cur_idx 0 and all_cnt 3 gives W followed by "1/3".
    return word + std::to_string(cur_idx_ + 1) + "/" + std::to_string(all_cnt_);
}

std::shared_ptr<WPickDictionary::Slots> WPickDictionary::empty_slots(int count) {
    // A negative count is clamped to zero slots.
    return std::make_shared<Slots>(static_cast<size_t>(std::max(count, 0)), nlohmann::json(""));
}

bool WPickDictionary::all_filled(const Slots& slots) {
    // An empty row passes, because all_of over no elements is true.
    return std::all_of(slots.begin(), slots.end(),
                       [](const nlohmann::json& slot) { return slot.is_object(); });
}

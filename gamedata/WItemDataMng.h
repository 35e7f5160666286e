#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// The keeper of the item (equipment) records: lists by category and tier, an item by key, and
// the items an item goes into. Each record carries its child keys under child_array_key, split
// from "child" at load.
//
// Safe from any thread: the loaded list is an immutable snapshot that a reload replaces whole,
// and the records in it are shared read-only (copy one to add keys of your own).
class WItemDataMng {
public:
    using Record = std::shared_ptr<const nlohmann::json>;
    using RecordList = std::vector<Record>;

    // The "child" keys split at ";", empty pieces included; only on items with a non-empty
    // "child".
    static constexpr const char* child_array_key = "kWItemChildArray_Key";

    static WItemDataMng& shareInstance();

    // Loads the item file again, as at a fresh launch.
    void initPara();

    // The records in file order (empty when no file yielded records).
    std::shared_ptr<const RecordList> array_item();

    // The records in the category (nothing: any) and of the tier (nothing or "全部": any), in
    // file order.
    RecordList get_item_list_level(const std::optional<std::string_view>& category,
                                   const std::optional<std::string_view>& tier);
    bool is_match_filter_level_item(const std::optional<std::string_view>& category,
                                    const std::optional<std::string_view>& tier,
                                    const nlohmann::json& record);

    // The first record whose "key" equals the key ignoring letter case; null for an empty key.
    Record get_item(std::string_view key);
    // The records whose child list holds the key exactly, in file order.
    RecordList get_parents(std::string_view key);
    bool is_parent_child(const nlohmann::json& record, std::string_view key);

    // Loads the item file again when a data-file update stored a newer one since the last check.
    void check_force_reload_data();

private:
    WItemDataMng();

    void _setup_item_json();

    std::mutex list_mutex_;  // held only to replace or copy array_item_
    std::shared_ptr<const RecordList> array_item_;
    std::mutex load_mutex_;  // serialises loads
};

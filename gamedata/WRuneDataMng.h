#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// The keeper of the rune records: lists by filter words, a rune by key, and the runes that
// share a property with a rune. Each record carries, from load on, the names of its "common"
// properties as a list and as one text that related-rune tests search.
//
// Safe from any thread: the loaded list is an immutable snapshot that a reload replaces whole,
// and the records in it are shared read-only (copy one to add keys of your own).
class WRuneDataMng {
public:
    using Record = std::shared_ptr<const nlohmann::json>;
    using RecordList = std::vector<Record>;

    // The "key" texts of the "common" entries, in order.
    static constexpr const char* props_array_key = "kW_Rune_tmp_key_props_array";
    // Each of those names followed by props_separator ("|;|" alone when there are none).
    static constexpr const char* props_str_key = "kW_Rune_tmp_key_props_str";
    static constexpr const char* props_separator = "|;|";

    static WRuneDataMng& shareInstance();

    // Loads the rune file again, as at a fresh launch.
    void initPara();

    // The records in file order (empty when no file yielded records).
    std::shared_ptr<const RecordList> array_rune();

    // The runes whose "filter" contains every word (a rune without "filter" matches), in file
    // order. The property names take no part in the choice: no screen asks for that.
    RecordList get_rune_list_pro(const std::vector<std::string>& words,
                                 const std::vector<std::string>& props);
    bool is_match_filter_pro_item(const std::vector<std::string>& words,
                                  const std::vector<std::string>& props,
                                  const nlohmann::json& record);

    // The first record whose "key" equals the key ignoring letter case; null for an empty key.
    Record get_rune(std::string_view key);
    // The runes, in file order, whose property text holds one of the rune's property names
    // followed by props_separator; the rune itself among them when it has a property.
    RecordList get_relation_rune_list(const nlohmann::json& rune);

    // Loads the rune file again when a data-file update stored a newer one since the last check.
    void check_force_reload_data();

    // Adds props_array_key and props_str_key to one record.
    static void _setup_props(nlohmann::json& record);

private:
    WRuneDataMng();

    void _setup_rune_json();

    std::mutex list_mutex_;  // held only to replace or copy array_rune_
    std::shared_ptr<const RecordList> array_rune_;
    std::mutex load_mutex_;  // serialises loads
};

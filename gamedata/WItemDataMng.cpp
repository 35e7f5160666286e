/*
 * Loads the item records at construction and again on a forced reload. It adds to each record an
 * array of child keys split from "child", and answers filtered lists, lookups by key and the
 * parents of an item. Each load builds a fresh list outside the readers' lock and swaps it in
 * whole under list_mutex_, while load_mutex_ keeps two loads from running at once. Readers copy
 * the shared pointer and scan that snapshot, so a reload never changes a list during a scan.
 */
#include "gamedata/WItemDataMng.h"

#include <algorithm>
#include <string>

#include "gamedata/WDataFileLoader.h"
#include "gamedata/WGlobalDataMng.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"

namespace {

constexpr const char* tier_all = "全部";

}  // namespace

WItemDataMng& WItemDataMng::shareInstance() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* instance = new WItemDataMng();
    return *instance;
}

// Starts from an empty list, so array_item never hands out null, even before or without a
// successful load.
WItemDataMng::WItemDataMng() : array_item_(std::make_shared<const RecordList>()) {
    initPara();
}

void WItemDataMng::initPara() {
    _setup_item_json();
}

void WItemDataMng::_setup_item_json() {
    std::lock_guard load_lock(load_mutex_);
    auto records = WDataFileLoader::load_records(kWDataKindItem, "dolm_items");
    auto list = std::make_shared<RecordList>();
    if (records) {
        list->reserve(records->size());
        for (auto& record : *records) {
            auto child = lx::Record::string(record, "child");
            if (child && !child->empty())
                record[child_array_key] = lx::Text::split(*child, ";");
            list->push_back(std::make_shared<const nlohmann::json>(std::move(record)));
        }
    }
    // Replaced even when no records were loaded, so such a reload leaves an empty list rather than
    // the previous one.
    std::lock_guard lock(list_mutex_);
    array_item_ = std::move(list);
}

void WItemDataMng::check_force_reload_data() {
    // Taken before loading, so an update landing during the load is picked up next time.
    if (WGlobalDataMng::shareInstance().take_force_reload(kWDataKindItem))
        _setup_item_json();
}

std::shared_ptr<const WItemDataMng::RecordList> WItemDataMng::array_item() {
    std::lock_guard lock(list_mutex_);
    return array_item_;
}

bool WItemDataMng::is_match_filter_level_item(const std::optional<std::string_view>& category,
                                              const std::optional<std::string_view>& tier,
                                              const nlohmann::json& record) {
    auto filter = lx::Record::string(record, "filter");
    // A record without "filter" passes any category.
    if (category && filter && filter->find(*category) == std::string::npos)
        return false;
    auto level = lx::Record::string(record, "level");
    // Tier is a substring test on "level": tier "3" matches a level of "2,3".
    if (!tier || !level || *tier == tier_all)
        return true;
    return level->find(*tier) != std::string::npos;
}

WItemDataMng::RecordList WItemDataMng::get_item_list_level(
    const std::optional<std::string_view>& category,
    const std::optional<std::string_view>& tier) {
    RecordList result;
    // Held for the loop: a reload on another thread may replace the list meanwhile.
    auto list = array_item();
    for (const auto& record : *list) {
        if (is_match_filter_level_item(category, tier, *record))
            result.push_back(record);
    }
    return result;
}

WItemDataMng::Record WItemDataMng::get_item(std::string_view key) {
    if (key.empty())
        return nullptr;
    auto list = array_item();
    // Linear scan in file order; with duplicate keys, the earlier record wins.
    auto it = std::find_if(list->begin(), list->end(), [&](const Record& record) {
        auto item_key = lx::Record::string(*record, "key");
        return item_key && lx::Text::equals_case_insensitive(*item_key, key);
    });
    return it == list->end() ? nullptr : *it;
}

bool WItemDataMng::is_parent_child(const nlohmann::json& record, std::string_view key) {
    const nlohmann::json* children = lx::Record::array(record, child_array_key);
    if (!children)
        return false;
    return std::any_of(children->begin(), children->end(), [&](const nlohmann::json& child) {
        // An exact, case-sensitive match, unlike get_item; children that are not strings are
        // skipped.
        return child.is_string() && child.get_ref<const std::string&>() == key;
    });
}

WItemDataMng::RecordList WItemDataMng::get_parents(std::string_view key) {
    RecordList result;
    // Held for the loop: a reload on another thread may replace the list meanwhile.
    auto list = array_item();
    for (const auto& record : *list) {
        if (is_parent_child(*record, key))
            result.push_back(record);
    }
    return result;
}

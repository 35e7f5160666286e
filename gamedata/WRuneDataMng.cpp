/*
 * Loads the rune records and derives, for each, the keys of its "common" entries, both as an array
 * and as one string in which every key ends with the separator. It then answers filtered lists, a
 * rune by key, and the runes that share a common key with a given one. A load builds a new list
 * and swaps it in under list_mutex_, and load_mutex_ keeps loads from overlapping. Readers scan
 * the snapshot their shared pointer holds.
 */
#include "gamedata/WRuneDataMng.h"

#include <algorithm>

#include "gamedata/WDataFileLoader.h"
#include "gamedata/WGlobalDataMng.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"

WRuneDataMng& WRuneDataMng::shareInstance() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* instance = new WRuneDataMng();
    return *instance;
}

// An empty list first, so array_rune never returns null.
WRuneDataMng::WRuneDataMng() : array_rune_(std::make_shared<const RecordList>()) {
    initPara();
}

void WRuneDataMng::initPara() {
    _setup_rune_json();
}

void WRuneDataMng::_setup_props(nlohmann::json& record) {
    std::vector<std::string> names;
    if (const nlohmann::json* common = lx::Record::array(record, "common")) {
        for (const auto& entry : *common) {
            if (auto name = lx::Record::string(entry, "key"))
                names.push_back(*name);
        }
    }
    // Every name, the last included, ends with the separator: names a and b give a, separator, b,
    // separator. A rune with no names gets the separator alone.
    record[props_str_key] = lx::Text::join(names, props_separator) + props_separator;
    record[props_array_key] = std::move(names);
}

void WRuneDataMng::_setup_rune_json() {
    std::lock_guard load_lock(load_mutex_);
    auto records = WDataFileLoader::load_records(kWDataKindRune, "dolm_runes");
    auto list = std::make_shared<RecordList>();
    if (records) {
        list->reserve(records->size());
        for (auto& record : *records) {
            _setup_props(record);
            list->push_back(std::make_shared<const nlohmann::json>(std::move(record)));
        }
    }
    std::lock_guard lock(list_mutex_);
    array_rune_ = std::move(list);
}

void WRuneDataMng::check_force_reload_data() {
    // Taken before loading, so an update landing during the load is picked up next time.
    if (WGlobalDataMng::shareInstance().take_force_reload(kWDataKindRune))
        _setup_rune_json();
}

std::shared_ptr<const WRuneDataMng::RecordList> WRuneDataMng::array_rune() {
    std::lock_guard lock(list_mutex_);
    return array_rune_;
}

// props is not used; only the words count. A record without "filter" always passes, and an empty
// word list passes every record. Otherwise each word must appear somewhere in the filter text.
bool WRuneDataMng::is_match_filter_pro_item(const std::vector<std::string>& words,
                                            const std::vector<std::string>& /*props*/,
                                            const nlohmann::json& record) {
    auto filter = lx::Record::string(record, "filter");
    if (!filter)
        return true;
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return filter->find(word) != std::string::npos;
    });
}

WRuneDataMng::RecordList WRuneDataMng::get_rune_list_pro(const std::vector<std::string>& words,
                                                         const std::vector<std::string>& props) {
    RecordList result;
    // Held for the loop: a reload on another thread may replace the list meanwhile.
    auto list = array_rune();
    for (const auto& record : *list) {
        if (is_match_filter_pro_item(words, props, *record))
            result.push_back(record);
    }
    return result;
}

WRuneDataMng::Record WRuneDataMng::get_rune(std::string_view key) {
    if (key.empty())
        return nullptr;
    auto list = array_rune();
    auto it = std::find_if(list->begin(), list->end(), [&](const Record& record) {
        auto rune_key = lx::Record::string(*record, "key");
        return rune_key && lx::Text::equals_case_insensitive(*rune_key, key);
    });
    return it == list->end() ? nullptr : *it;
}

WRuneDataMng::RecordList WRuneDataMng::get_relation_rune_list(const nlohmann::json& rune) {
    RecordList result;
    std::vector<std::string> needles;
    if (const nlohmann::json* names = lx::Record::array(rune, props_array_key)) {
        for (const auto& name : *names) {
            if (name.is_string())
                needles.push_back(name.get<std::string>() + props_separator);
        }
    }
    // A rune with no common keys relates to nothing, so the scan is skipped.
    if (needles.empty())
        return result;
    // Held for the loop: a reload on another thread may replace the list meanwhile.
    auto list = array_rune();
    for (const auto& record : *list) {
        std::string text = lx::Record::string(*record, props_str_key).value_or("");
        bool related = std::any_of(needles.begin(), needles.end(), [&](const std::string& needle) {
            return text.find(needle) != std::string::npos;
        });
        // The given rune matches its own needles, so when it is in the list it is part of the
        // result.
        if (related)
            result.push_back(record);
    }
    return result;
}

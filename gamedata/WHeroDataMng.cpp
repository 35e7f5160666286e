/*
 * Keeps the hero records from the data file as one immutable Table snapshot that _setup_hero_json
 * builds and swaps in under table_mutex_, so a reader copies the shared pointer and keeps using it
 * across a reload. Lookups, tag-filtered lists, and the new, changed and free-week lists all read
 * that snapshot. matches tests each record's Facets against the tags, and fills a TagLists that
 * lives for one list build with the free-week, new-skin and favourite key sets only when a tag
 * first needs them. Online configuration objects, detail records, prices and free-week keys are
 * cached under cache_mutex_ and fetched with that lock released. Favourites live under fav_mutex_
 * and mirror a ";"-joined user default.
 */
#include "gamedata/WHeroDataMng.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "gamedata/WComFunc.h"
#include "gamedata/WDataFileLoader.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WSourceSetting.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// These are compared with each entry of Tags in matches; tag_all passes every record, and any tag
// other than these four is searched for in the record's filter text.
constexpr const char* tag_week_free = "周免";
constexpr const char* tag_new_skin = "新增皮肤";
constexpr const char* tag_fav = "收藏";
constexpr const char* tag_all = "全部";
// These are the values of a change-log entry's "change" member that get_stronger_hero and
// get_weaker_hero select on.
constexpr const char* change_buffed = "增强";
constexpr const char* change_nerfed = "削弱";
// This member of the change log holds the summary text; every loop over the log's members skips
// it, so it is never taken for a hero.
constexpr const char* log_summary_member = "log_des";
// get_hero_price_KX and shown_price copy these price members, in this order; any other member of a
// price source is ignored.
constexpr const char* price_keys[] = {"gold", "points", "diamond"};
// For 300 seconds an empty free-week answer is reused instead of downloading again.
constexpr double week_free_empty_seconds = 5 * 60;

// Keys joined with ";". Empty pieces name no hero, so they are dropped: a stray ";" must not
// make a list look filled.
std::vector<std::string> split_keys(const std::optional<std::string>& text) {
    std::vector<std::string> keys;
    if (!text)
        return keys;
    for (auto& piece : lx::Text::split(*text, ";")) {
        if (!piece.empty())
            keys.push_back(std::move(piece));
    }
    return keys;
}

bool contains(const std::vector<std::string>& keys, std::string_view key) {
    // An empty key is never contained, even if the list held an empty entry; the search is linear
    // in the list.
    return !key.empty() && std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The configuration value under the key decoded as a JSON object, else null.
WHeroDataMng::Record online_record(const std::string& key) {
    // A missing value and a non-object value both give null, which no caller caches, so a
    // malformed entry is tried again on the next call.
    auto value = WComFunc::tavlo_conf_json(key);
    if (!value || !value->is_object())
        return nullptr;
    return std::make_shared<const nlohmann::json>(std::move(*value));
}

std::string key_of(const nlohmann::json& record) {
    // A record without a string "key" yields an empty key, which the membership tests treat as
    // naming no hero.
    return lx::Record::string(record, "key").value_or("");
}

// The whole record as CBOR, carried as the deleter of the record that keeps only its texts, so
// that every copy of that record (and only those) can give the whole back, through a reload.
struct PackedWhole {
    // The full record, lists included, as to_cbor encoded it in packed.
    std::vector<std::uint8_t> cbor;

    // Deletes only the texts object; the CBOR bytes live in the control block that every copy of
    // the record shares.
    void operator()(const nlohmann::json* texts) const { delete texts; }
};

bool is_list(const nlohmann::json& value) {
    // Objects count as lists too, so any nested member, array or object, makes packed split the
    // record.
    return value.is_array() || value.is_object();
}

WHeroDataMng::Listed listed(WHeroDataMng::Record record) {
    // Working values start empty: change_desc null, unpublished and price unset until a list or
    // setup_tmp_keys fills them.
    return std::make_shared<WHeroDataMng::ListedHero>(
        WHeroDataMng::ListedHero{std::move(record), nullptr, std::nullopt, std::nullopt});
}

}  // namespace

// The lists that tag tests read, fetched at most once per list build rather than once per hero
// (the free-week list may cost a download).
struct WHeroDataMng::TagLists {
    using Keys = std::unordered_set<std::string>;
    // Each set stays absent until a tag first needs it, so a build without that tag never calls
    // its getter.
    std::optional<Keys> week_free;
    std::optional<Keys> new_skin;
    std::optional<Keys> fav;

    // Builds a set for constant-time membership; empty keys are dropped, so a blank key can never
    // test as listed.
    static Keys of(std::vector<std::string> keys) {
        Keys set;
        for (auto& key : keys) {
            if (!key.empty())
                set.insert(std::move(key));
        }
        return set;
    }
};

WHeroDataMng& WHeroDataMng::shareInstance() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* instance = new WHeroDataMng();
    return *instance;
}

// table_ starts as an empty Table before initPara runs, so table() never returns null, even during
// the first load.
WHeroDataMng::WHeroDataMng() : table_(std::make_shared<const Table>()) {
    initPara();
}

void WHeroDataMng::initPara() {
    {
        std::lock_guard lock(cache_mutex_);
        dic_hero_x_price_.clear();
        dic_KX_update_list_info_ = nullptr;
        dic_KX_log_change_ = nullptr;
        dic_KX_hero_detail_.clear();
        array_hero_new_.clear();
        array_hero_unpublish_.clear();
        array_hero_week_free_.clear();
        site_week_free_ids_.clear();
        week_free_table_ = nullptr;
        week_free_retry_at_ = 0;
        array_hero_new_skin_.clear();
        url_hero_list_from_qq_.clear();
    }
    {
        std::lock_guard lock(table_mutex_);
        // The table is emptied before the load, so a load that yields no list after initPara keeps
        // no earlier lookups: the fallback in _setup_hero_json copies this empty table.
        table_ = std::make_shared<const Table>();
    }
    _init_hero_fav();
    _setup_hero_json();
}

// --- Records ---

std::shared_ptr<const WHeroDataMng::Table> WHeroDataMng::table() {
    std::lock_guard lock(table_mutex_);
    return table_;
}

void WHeroDataMng::_setup_hero_json() {
    // Two loads run one after the other, so neither reads a previous table that the other is
    // midway replacing; the last one to finish wins.
    std::lock_guard load_lock(load_mutex_);
    auto records = WDataFileLoader::load_records(kWDataKindHero, "dolm_heroes");
    auto next = std::make_shared<Table>();
    if (records) {
        auto list = std::make_shared<RecordList>();
        list->reserve(records->size());
        next->facets.reserve(records->size());
        for (auto& element : *records) {
            // Each record is packed before indexing, so by_key, by_name and the list all share the
            // same stripped object.
            auto record = packed(std::move(element));
            // One facet is pushed per record, keeping facets index for index with the list that
            // get_hero_list walks.
            next->facets.push_back(facets_of(*record));
            // A later record with the same name or key replaces the earlier one in the map, while
            // both stay in the list.
            if (auto name = lx::Record::string(*record, "name"))
                next->by_name[*name] = record;
            if (auto key = lx::Record::string(*record, "key"))
                next->by_key[*key] = record;
            list->push_back(std::move(record));
        }
        next->records = std::move(list);
    } else {
        // No file yielded a list: lookups keep answering what the last good load held.
        auto previous = table();
        // Records stay null and facets stay empty, so array_hero and get_hero_list answer nothing,
        // while get_hero and get_hero_by_name still find the earlier records.
        next->by_key = previous->by_key;
        next->by_name = previous->by_name;
    }
    // The new table is published only once complete; readers holding the old snapshot keep it
    // alive.
    std::lock_guard lock(table_mutex_);
    table_ = std::move(next);
}

WHeroDataMng::Record WHeroDataMng::packed(nlohmann::json record) {
    // The loader hands out objects only.
    if (std::none_of(record.begin(), record.end(), is_list))
        return std::make_shared<const nlohmann::json>(std::move(record));
    // Only scalar members are copied into the texts object; nested arrays and objects survive only
    // inside the CBOR.
    auto texts = std::make_unique<nlohmann::json>(nlohmann::json::object());
    for (const auto& [name, value] : record.items()) {
        if (!is_list(value))
            (*texts)[name] = value;
    }
    // PackedWhole as the deleter is what lets std::get_deleter in whole recognise this record and
    // its copies.
    return Record(texts.release(), PackedWhole{nlohmann::json::to_cbor(record)});
}

WHeroDataMng::Record WHeroDataMng::whole(Record record) {
    // A null record, or one made without PackedWhole (a plain record or a configuration object),
    // comes back unchanged.
    const auto* packed = record ? std::get_deleter<PackedWhole>(record) : nullptr;
    if (!packed)
        return record;
    // Each call decodes a fresh object from the bytes; nothing is cached, so callers should keep
    // the result while they need it.
    return std::make_shared<const nlohmann::json>(nlohmann::json::from_cbor(packed->cbor));
}

std::shared_ptr<const WHeroDataMng::RecordList> WHeroDataMng::array_hero() {
    auto records = table()->records;
    // A table without records, as after a failed load, gives an empty list rather than null.
    return records ? records : std::make_shared<const RecordList>();
}

WHeroDataMng::Record WHeroDataMng::get_hero(std::string_view key) {
    if (key.empty())
        return nullptr;
    auto snapshot = table();
    auto it = snapshot->by_key.find(std::string(key));
    return it == snapshot->by_key.end() ? nullptr : it->second;
}

WHeroDataMng::Record WHeroDataMng::get_hero_by_name(std::string_view name) {
    if (name.empty())
        return nullptr;
    auto snapshot = table();
    auto it = snapshot->by_name.find(std::string(name));
    return it == snapshot->by_name.end() ? nullptr : it->second;
}

void WHeroDataMng::check_force_reload_data() {
    // Taking the flag before loading means an update that lands during the load sets it again
    // and the next check loads once more; nothing is lost.
    if (WGlobalDataMng::shareInstance().take_force_reload(kWDataKindHero))
        _setup_hero_json();
}

// --- Filters ---

WHeroDataMng::Facets WHeroDataMng::facets_of(const nlohmann::json& record) {
    // The key and the filter text are read once per record at load, so a list build does not
    // search the JSON for each tag.
    return Facets{key_of(record), lx::Record::string(record, "filter")};
}

bool WHeroDataMng::matches(const Tags& tags, const Facets& facets, TagLists& lists) {
    auto listed_in = [&facets](const TagLists::Keys& keys) {
        return !facets.key.empty() && keys.contains(facets.key);
    };
    for (const auto& tag : tags) {
        if (tag == tag_week_free) {
            // The list is fetched the first time a record meets this tag in a build, then reused
            // for every later record.
            if (!lists.week_free)
                lists.week_free = TagLists::of(_get_hero_week_free());
            if (!listed_in(*lists.week_free))
                return false;
        } else if (tag == tag_new_skin) {
            if (!lists.new_skin)
                lists.new_skin = TagLists::of(_get_hero_new_skin());
            if (!listed_in(*lists.new_skin))
                return false;
        } else if (tag == tag_fav) {
            if (!lists.fav)
                lists.fav = TagLists::of(_get_hero_fav());
            if (!listed_in(*lists.fav))
                return false;
        } else if (tag != tag_all) {
            if (facets.filter && facets.filter->find(tag) == std::string::npos)
                return false;
        }
    }
    // Every tag passed, which includes the case of an empty tag list.
    return true;
}

bool WHeroDataMng::is_match_filter_hero(const Tags& tags, const nlohmann::json& record) {
    // Each call gets a fresh TagLists, so it calls the list getters anew.
    TagLists lists;
    return matches(tags, facets_of(record), lists);
}

WHeroDataMng::ListedList WHeroDataMng::get_hero_list(const Tags& tags) {
    ListedList result;
    // One snapshot serves the whole build, so a reload during the build cannot mix two tables.
    auto snapshot = table();
    if (!snapshot->records)
        return result;
    const RecordList& records = *snapshot->records;
    TagLists lists;
    for (size_t i = 0; i < records.size(); ++i) {
        if (matches(tags, snapshot->facets[i], lists))
            result.push_back(listed(records[i]));
    }
    return result;
}

// --- Free week and new skins ---

std::string WHeroDataMng::hero_list_url() {
    {
        std::lock_guard lock(cache_mutex_);
        // A URL, once found, is kept for the rest of the run until initPara clears it.
        if (!url_hero_list_from_qq_.empty())
            return url_hero_list_from_qq_;
    }
    // The configuration value wins; the official site's path is resolved only when that value is
    // absent or empty.
    std::string url = WComFunc::tavlo_conf("ios_url_hero_list_from_qq").value_or("");
    if (url.empty())
        url = WSourceSetting::resolve(WSourceSetting::kOfficialSite, hero_list_path).value_or("");
    std::lock_guard lock(cache_mutex_);
    // Another thread may have stored a URL while this one resolved; the first one stored is kept
    // and returned.
    if (url_hero_list_from_qq_.empty())
        url_hero_list_from_qq_ = url;
    return url_hero_list_from_qq_;
}

std::vector<std::string> WHeroDataMng::free_hero_ids(std::string_view file) {
    std::vector<std::string> ids;
    auto entries = lx::JsonReader::parse(file);
    if (!entries || !entries->is_array())
        return ids;
    for (const auto& entry : *entries) {
        // An entry without a string "pay_type" compares unequal and is skipped.
        if (lx::Record::string(entry, "pay_type") != "hero_free")
            continue;
        const nlohmann::json* hero_id = lx::Record::value(entry, "hero_id");
        if (!hero_id)
            continue;
        // An empty text id is skipped, and so is any number that is not an unsigned whole number.
        // Example: "hero_id": 105 gives "105".
        if (hero_id->is_string() && !hero_id->get_ref<const std::string&>().empty())
            ids.push_back(hero_id->get<std::string>());
        else if (hero_id->is_number_unsigned())
            ids.push_back(std::to_string(hero_id->get<std::uint64_t>()));
    }
    return ids;
}

std::vector<std::string> WHeroDataMng::keys_of_hero_ids(const std::vector<std::string>& ids) {
    return keys_in(*table(), ids);
}

std::vector<std::string> WHeroDataMng::keys_in(const Table& snapshot,
                                               const std::vector<std::string>& ids) {
    std::vector<std::string> keys;
    if (!snapshot.records)
        return keys;
    // Ids are tried in order, and each one takes the first record it names, so an unmatched id
    // adds nothing and a repeated id adds its key again; the cost is ids times records.
    for (const auto& id : ids) {
        for (const auto& record : *snapshot.records) {
            if (lx::Record::string(*record, "hero_id") == id || key_of(*record) == id) {
                keys.push_back(key_of(*record));
                break;
            }
        }
    }
    return keys;
}

std::vector<std::string> WHeroDataMng::_get_hero_list_from_qq() {
    // At most max_hero_list_bytes are read; a failed download gives no ids, which
    // _get_hero_week_free treats like a site that names no one.
    auto body = WComFunc::download_data_from_url(hero_list_url(), max_hero_list_bytes);
    return body ? free_hero_ids(*body) : std::vector<std::string>{};
}

std::vector<std::string> WHeroDataMng::_get_hero_week_free() {
    // The list matched to the loaded heroes, or the empty answer while it stands; nothing when
    // it is time to fetch, or when the heroes were loaded again since (a data-file update may
    // bring a hero the site names).
    auto kept = [this](const std::shared_ptr<const Table>& snapshot)
        -> std::optional<std::vector<std::string>> {
        std::lock_guard lock(cache_mutex_);
        // Cached keys belong to one table; after a reload the pointer differs, so the site's ids
        // are matched again.
        if (week_free_table_ != snapshot)
            return std::nullopt;
        if (!array_hero_week_free_.empty())
            return array_hero_week_free_;
        // Inside the retry window an empty answer is returned without fetching; after it, nullopt
        // sends the caller on to fetch.
        if (lx::Clock::now_seconds() < week_free_retry_at_)
            return std::vector<std::string>{};
        return std::nullopt;
    };
    auto snapshot = table();
    if (auto ids = kept(snapshot))
        return *ids;
    // This second check runs under the fetch lock: a caller that waited here finds what the first
    // fetch stored and does not download again.
    std::lock_guard fetch_lock(week_free_fetch_mutex_);
    snapshot = table();
    if (auto ids = kept(snapshot))
        return *ids;
    std::vector<std::string> site_ids;
    {
        std::lock_guard lock(cache_mutex_);
        // The ids are copied out so that the download below runs without cache_mutex_ held.
        site_ids = site_week_free_ids_;
    }
    // The site's answer serves every load of the run once it named someone; only matching it
    // to the heroes is done again.
    if (site_ids.empty())
        site_ids = _get_hero_list_from_qq();
    // A site file of ids no loaded hero carries counts as naming none.
    auto ids = keys_in(*snapshot, site_ids);
    // Example: the site names 105 and 106, but no record has either as its id or key, so keys_in
    // gives nothing and the configuration's list is used.
    if (ids.empty())
        ids = split_keys(WComFunc::tavlo_conf("ios_week_free"));
    std::lock_guard lock(cache_mutex_);
    // The site ids are stored even when empty; a non-empty list saves the download at the next
    // reload.
    site_week_free_ids_ = site_ids;
    week_free_table_ = snapshot;
    array_hero_week_free_ = ids;
    // With neither source answering, the empty answer stands for a while: each list build
    // would otherwise block on another download.
    if (ids.empty())
        week_free_retry_at_ = lx::Clock::now_seconds() + week_free_empty_seconds;
    return ids;
}

bool WHeroDataMng::check_is_hero_week_free(std::string_view key) {
    // Each check may take the download path in _get_hero_week_free when nothing is kept.
    return !key.empty() && contains(_get_hero_week_free(), key);
}

std::vector<std::string> WHeroDataMng::_get_hero_new_skin() {
    {
        std::lock_guard lock(cache_mutex_);
        // Only a non-empty list is served from the cache, so while the configuration names no new
        // skin, every call reads it again.
        if (!array_hero_new_skin_.empty())
            return array_hero_new_skin_;
    }
    auto keys = split_keys(WComFunc::tavlo_conf("ios_new_skin"));
    std::lock_guard lock(cache_mutex_);
    array_hero_new_skin_ = keys;
    return keys;
}

bool WHeroDataMng::check_is_hero_new_skin(std::string_view key) {
    return !key.empty() && contains(_get_hero_new_skin(), key);
}

// --- Favourites ---

void WHeroDataMng::_init_hero_fav() {
    auto keys = split_keys(lx::UserDefaults::standard().string(fav_defaults_key));
    std::lock_guard lock(fav_mutex_);
    array_hero_fav_ = std::move(keys);
}

std::vector<std::string> WHeroDataMng::_get_hero_fav() {
    std::lock_guard lock(fav_mutex_);
    // An empty list is read again from user defaults on each call.
    if (array_hero_fav_.empty())
        array_hero_fav_ = split_keys(lx::UserDefaults::standard().string(fav_defaults_key));
    return array_hero_fav_;
}

bool WHeroDataMng::check_is_hero_fav(std::string_view key) {
    return !key.empty() && contains(_get_hero_fav(), key);
}

bool WHeroDataMng::set_fav_hero_add(std::string_view key, bool add) {
    if (key.empty())
        return false;
    {
        std::lock_guard lock(fav_mutex_);
        auto& favs = array_hero_fav_;
        bool listed = std::find(favs.begin(), favs.end(), key) != favs.end();
        // When the key is already in the wanted state, nothing is saved and no notification is
        // sent, yet the call reports true.
        if (listed == add)
            return true;
        if (add)
            favs.emplace_back(key);
        else
            std::erase(favs, key);
        auto& defaults = lx::UserDefaults::standard();
        // An empty list removes the default instead of storing an empty string.
        if (favs.empty())
            defaults.remove(fav_defaults_key);
        else
            defaults.set_string(fav_defaults_key, lx::Text::join(favs, ";"));
    }
    // The notification goes out only when the list changed, and only after fav_mutex_ is released.
    WComFunc::asynSendNotify_object(hero_info_changed_notification);
    return true;
}

// --- New and unpublished heroes ---

WHeroDataMng::Record WHeroDataMng::get_notify_and_new() {
    {
        std::lock_guard lock(cache_mutex_);
        if (dic_KX_update_list_info_)
            return dic_KX_update_list_info_;
    }
    // The object is fetched outside the lock; a missing or non-object value caches nothing, so the
    // next call tries again.
    auto info = online_record("update_list_info");
    if (!info)
        return nullptr;
    std::lock_guard lock(cache_mutex_);
    // Only the first thread to store sets the object and derives both key lists from it, so all
    // three always come from one object.
    if (!dic_KX_update_list_info_) {
        dic_KX_update_list_info_ = info;
        array_hero_new_ = split_keys(lx::Record::string(*info, "hero_keys"));
        array_hero_unpublish_ = split_keys(lx::Record::string(*info, "hero_none_keys"));
    }
    return dic_KX_update_list_info_;
}

std::vector<std::string> WHeroDataMng::new_hero_keys() {
    // This is called for its effect of filling array_hero_new_; if it fails, the list stays as it
    // was, which is empty after initPara.
    get_notify_and_new();
    std::lock_guard lock(cache_mutex_);
    return array_hero_new_;
}

WHeroDataMng::ListedList WHeroDataMng::get_new_hero(const Tags& tags) {
    ListedList result;
    TagLists lists;
    for (const auto& key : new_hero_keys()) {
        Record record = get_hero(key);
        // A key absent from the file falls back to the online detail object, which is then
        // filtered by its own "key" and "filter" members.
        if (!record)
            record = get_KX_hero_detail(key);
        if (record && matches(tags, facets_of(*record), lists))
            result.push_back(listed(std::move(record)));
    }
    return result;
}

bool WHeroDataMng::is_hero_unpublish(std::string_view key) {
    get_notify_and_new();
    if (key.empty())
        return false;
    std::lock_guard lock(cache_mutex_);
    // Keys are compared ignoring letter case, unlike the exact match of get_hero.
    return std::any_of(
        array_hero_unpublish_.begin(), array_hero_unpublish_.end(),
        [&](const std::string& entry) { return lx::Text::equals_case_insensitive(entry, key); });
}

// --- Change log ---

WHeroDataMng::Record WHeroDataMng::get_hero_log_change() {
    {
        std::lock_guard lock(cache_mutex_);
        if (dic_KX_log_change_)
            return dic_KX_log_change_;
    }
    auto log = online_record("log_change");
    if (!log)
        return nullptr;
    std::lock_guard lock(cache_mutex_);
    if (!dic_KX_log_change_)
        dic_KX_log_change_ = log;
    return dic_KX_log_change_;
}

std::optional<nlohmann::json> WHeroDataMng::get_hero_modify_des(std::string_view key) {
    auto log = get_hero_log_change();
    if (!log || key.empty())
        return std::nullopt;
    for (const auto& [name, entry] : log->items()) {
        // The summary member and any non-object member are skipped, so only hero entries can
        // match.
        if (name.empty() || name == log_summary_member || !entry.is_object())
            continue;
        // The first match in the object's key order wins.
        if (lx::Text::equals_case_insensitive(name, key))
            return entry;
    }
    return std::nullopt;
}

std::optional<std::string> WHeroDataMng::get_hero_total_des() {
    auto log = get_hero_log_change();
    return log ? lx::Record::string(*log, log_summary_member) : std::nullopt;
}

WHeroDataMng::ListedList WHeroDataMng::get_change_hero_filter(std::string_view change,
                                                              const Tags& tags) {
    ListedList result;
    auto log = get_hero_log_change();
    if (!log)
        return result;
    TagLists lists;
    for (const auto& [name, entry] : log->items()) {
        if (name.empty() || name == log_summary_member || !entry.is_object())
            continue;
        if (lx::Record::string(entry, "change") != change)
            continue;
        // Member names are looked up as hero keys; a name the loaded file lacks is skipped, with
        // no fallback to the online detail as in get_new_hero.
        Record record = get_hero(name);
        if (!record || !matches(tags, facets_of(*record), lists))
            continue;
        auto hero = listed(std::move(record));
        // The change entry goes on the listed entry, leaving the shared record untouched.
        hero->change_desc = entry;
        result.push_back(std::move(hero));
    }
    return result;
}

WHeroDataMng::ListedList WHeroDataMng::get_stronger_hero(const Tags& tags) {
    return get_change_hero_filter(change_buffed, tags);
}

WHeroDataMng::ListedList WHeroDataMng::get_weaker_hero(const Tags& tags) {
    return get_change_hero_filter(change_nerfed, tags);
}

// --- Prices and detail ---

WHeroDataMng::Record WHeroDataMng::get_KX_hero_detail(std::string_view key) {
    if (key.empty())
        return nullptr;
    std::string name(key);
    {
        std::lock_guard lock(cache_mutex_);
        auto it = dic_KX_hero_detail_.find(name);
        if (it != dic_KX_hero_detail_.end())
            return it->second;
    }
    auto detail = online_record("detail_" + name);
    if (!detail)
        return nullptr;
    std::lock_guard lock(cache_mutex_);
    // If another thread stored the same key first, emplace keeps that object, and that is what is
    // returned.
    return dic_KX_hero_detail_.emplace(name, detail).first->second;
}

std::optional<nlohmann::json> WHeroDataMng::get_hero_price(std::string_view key) {
    if (key.empty())
        return std::nullopt;
    std::lock_guard lock(cache_mutex_);
    auto it = dic_hero_x_price_.find(std::string(key));
    if (it == dic_hero_x_price_.end())
        return std::nullopt;
    // A copy is returned, so the caller holds nothing inside the map once the lock is released.
    return it->second;
}

std::optional<nlohmann::json> WHeroDataMng::get_hero_price_KX(std::string_view key) {
    if (key.empty())
        return std::nullopt;
    if (auto cached = get_hero_price(key))
        return cached;
    Record detail = get_KX_hero_detail(key);
    Record record = get_hero(key);
    nlohmann::json price = nlohmann::json::object();
    bool online = false;
    // Each price comes from the detail object when present there, else from the record, and any
    // one from detail marks the prices online. Example: detail with "gold" only and a record with
    // "diamond" gives both.
    for (const char* name : price_keys) {
        auto value = detail ? lx::Record::string(*detail, name) : std::nullopt;
        online = online || value.has_value();
        if (!value && record)
            value = lx::Record::string(*record, name);
        if (value)
            price[name] = *value;
    }
    // Without any online price the marker is cached instead, so later calls answer it from
    // get_hero_price without fetching.
    nlohmann::json entry = online ? price : nlohmann::json(no_price_marker);
    std::lock_guard lock(cache_mutex_);
    auto [it, inserted] = dic_hero_x_price_.emplace(std::string(key), std::move(entry));
    // Only the call that inserted the marker answers nothing; if another thread inserted first,
    // its stored value is returned.
    if (inserted && !online)
        return std::nullopt;
    return it->second;
}

void WHeroDataMng::setup_tmp_keys(ListedHero& hero) {
    if (!hero.record || !hero.record->is_object())
        return;
    std::string key = key_of(*hero.record);
    // Only absent values are filled, so values a list set earlier are kept.
    if (!hero.unpublished)
        hero.unpublished = is_hero_unpublish(key);
    if (!hero.price)
        hero.price = get_hero_price(key).value_or(nlohmann::json(price_not_fetched_marker));
}

nlohmann::json WHeroDataMng::shown_price(const ListedHero& hero) {
    static const nlohmann::json no_record = nlohmann::json::object();
    // An entry without a record reads from an empty object, so it shows no prices unless its price
    // object has them.
    const nlohmann::json* source = hero.record ? hero.record.get() : &no_record;
    // Either marker is a string rather than an object, so it leaves the record as the source.
    if (hero.price && hero.price->is_object())
        source = &*hero.price;
    nlohmann::json price = nlohmann::json::object();
    for (const char* name : price_keys) {
        if (auto value = lx::Record::string(*source, name))
            price[name] = *value;
    }
    return price;
}

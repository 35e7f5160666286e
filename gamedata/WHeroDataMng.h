#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

// The keeper of the hero records: lookups by key and name, lists by filter tag, favourites, and
// what the online configuration says about heroes (free this week, new skins, new and
// unpublished heroes, buffs and nerfs, prices, per-hero detail).
//
// Safe from any thread. The loaded records are an immutable snapshot that a reload replaces
// whole; a reader keeps the snapshot it took. Records are handed out read-only and shared: the
// list operations hand out entries that point at them and keep the working values a list or a
// cell needs (change text, unpublished mark, price) beside them, never in a copy.
class WHeroDataMng {
public:
    // A loaded hero record (or a decoded configuration object), shared and never changed.
    using Record = std::shared_ptr<const nlohmann::json>;
    using RecordList = std::vector<Record>;
    // A hero as one list shows it: the shared record and the working values beside it.
    struct ListedHero {
        Record record;
        // The change-log entry of a buffed or nerfed hero; null in other lists.
        nlohmann::json change_desc;
        // Filled by setup_tmp_keys where absent.
        std::optional<bool> unpublished;
        // The cached price object, no_price_marker or price_not_fetched_marker.
        std::optional<nlohmann::json> price;
    };
    // Entries are made for one caller, who may fill their working values.
    using Listed = std::shared_ptr<ListedHero>;
    using ListedList = std::vector<Listed>;
    using Tags = std::vector<std::string>;
    // Cached for a hero whose online detail has no price.
    static constexpr const char* no_price_marker = "KX没有价格数据";
    // Stored by the hero cell when no online price had been fetched yet.
    static constexpr const char* price_not_fetched_marker = "KX数据还没取回来 先用本地的";

    static constexpr const char* fav_defaults_key = "kW_Local_Key_hero_fav";
    static constexpr const char* hero_info_changed_notification = "kW_Notify_HeroInfoChg";
    // The official site's hero list file, under the "official_site_url" setting, and the most
    // of it read: a few kilobytes for each of a hundred-odd heroes at most.
    static constexpr const char* hero_list_path = "/m201510/js/data.json";
    static constexpr size_t max_hero_list_bytes = 1024 * 1024;

    static WHeroDataMng& shareInstance();

    // The ids of the official site's hero list file that are free this week ("pay_type"
    // "hero_free"), in file order: "hero_id" as a non-empty text, or a whole number as its
    // digits. Anything but a JSON array of entries gives none.
    static std::vector<std::string> free_hero_ids(std::string_view file);
    // The keys of the loaded heroes the ids name (by "hero_id", else by key), in id order.
    std::vector<std::string> keys_of_hero_ids(const std::vector<std::string>& ids);

    // Back to a fresh launch: every cache empty, favourites read again, the hero file loaded.
    void initPara();

    // The loaded records in file order (empty when no file yielded a list).
    std::shared_ptr<const RecordList> array_hero();

    // The records that match every tag, in file order.
    ListedList get_hero_list(const Tags& tags);
    // Whether one record matches every tag, by the rules of the lists: "周免" free this week,
    // "新增皮肤" a new skin, "收藏" a favourite, "全部" anything; any other tag must be contained
    // in the record's "filter" (a record without one passes). No tags match.
    bool is_match_filter_hero(const Tags& tags, const nlohmann::json& record);

    // A loaded record keeps only its texts; its lists (skills, skins, builds, ...) are kept
    // packed beside it, since only the screens of one hero read them. Those screens ask for the
    // whole record here; any record the loader did not pack is answered as it stands.
    static Record whole(Record record);

    // Exact lookups; nothing for an empty key or name.
    Record get_hero(std::string_view key);
    Record get_hero_by_name(std::string_view name);

    // The cached price (a {"gold", "points", "diamond"} object or no_price_marker); never
    // computes.
    std::optional<nlohmann::json> get_hero_price(std::string_view key);
    // The hero's online prices, each missing one taken from the record. The first call for a
    // hero without online prices answers nothing and caches no_price_marker, which later calls
    // answer.
    std::optional<nlohmann::json> get_hero_price_KX(std::string_view key);
    // The decoded "detail_<key>" object, retried while missing.
    Record get_KX_hero_detail(std::string_view key);

    // The decoded "update_list_info" object; decoded once, retried while missing.
    Record get_notify_and_new();
    // The new heroes that match, in the listed order; a hero the file lacks is represented by
    // its online detail.
    ListedList get_new_hero(const Tags& tags);
    // Whether the key is listed as not yet published, ignoring letter case.
    bool is_hero_unpublish(std::string_view key);

    // The decoded "log_change" object; decoded once, retried while missing.
    Record get_hero_log_change();
    // The change entry whose name equals the key ignoring letter case.
    std::optional<nlohmann::json> get_hero_modify_des(std::string_view key);
    // The change log's summary text.
    std::optional<std::string> get_hero_total_des();
    // The buffed (nerfed) heroes that match, each carrying its entry as change_desc, in the
    // change log's member order (sorted by key).
    ListedList get_stronger_hero(const Tags& tags);
    ListedList get_weaker_hero(const Tags& tags);
    ListedList get_change_hero_filter(std::string_view change, const Tags& tags);

    // Free this week: the heroes the official site's file names, or the configuration's
    // "ios_week_free" (hero keys) when the site names no loaded hero. The site names heroes by
    // the game's numeric id: an id names the hero whose "hero_id" it is, or whose key it is. A
    // found list is kept until the heroes are loaded again, when the site's ids are matched to
    // the new records; when both are empty that answer stands for five minutes, then a call
    // tries the site again (a blocking download: never on the main thread).
    bool check_is_hero_week_free(std::string_view key);
    bool check_is_hero_new_skin(std::string_view key);
    bool check_is_hero_fav(std::string_view key);
    // Adds or removes a favourite, saves the list and announces a change from a global queue;
    // false only for an empty key.
    bool set_fav_hero_add(std::string_view key, bool add);

    // Loads the hero file again when a data-file update stored a newer one since the last check.
    void check_force_reload_data();

    // For the hero cell: fills the entry's unpublished mark and price where absent.
    void setup_tmp_keys(ListedHero& hero);
    // The prices to show for an entry: its price object when it has one, else the record's
    // own "gold", "points" and "diamond".
    static nlohmann::json shown_price(const ListedHero& hero);

private:
    // What the tag filters read of a record, taken out of its JSON once.
    struct Facets {
        std::string key;
        std::optional<std::string> filter;
    };
    struct Table {
        // Null when no file yielded a list.
        std::shared_ptr<const RecordList> records;
        // Beside `records`, index for index.
        std::vector<Facets> facets;
        std::unordered_map<std::string, Record> by_key;
        std::unordered_map<std::string, Record> by_name;
    };
    struct TagLists;

    WHeroDataMng();

    std::shared_ptr<const Table> table();
    static std::vector<std::string> keys_in(const Table& snapshot,
                                            const std::vector<std::string>& ids);
    void _setup_hero_json();
    static Facets facets_of(const nlohmann::json& record);
    static Record packed(nlohmann::json record);
    bool matches(const Tags& tags, const Facets& facets, TagLists& lists);

    void _init_hero_fav();
    std::vector<std::string> _get_hero_fav();
    std::vector<std::string> _get_hero_week_free();
    std::vector<std::string> _get_hero_list_from_qq();
    std::vector<std::string> _get_hero_new_skin();
    std::string hero_list_url();
    std::vector<std::string> new_hero_keys();

    // Held only to replace or copy table_.
    std::mutex table_mutex_;
    std::shared_ptr<const Table> table_;
    // Serialises loads, so two reloads never interleave.
    std::mutex load_mutex_;

    // Guards every field below it; never held across a file read or a download.
    std::mutex cache_mutex_;
    std::unordered_map<std::string, nlohmann::json> dic_hero_x_price_;
    Record dic_KX_update_list_info_;
    Record dic_KX_log_change_;
    std::unordered_map<std::string, Record> dic_KX_hero_detail_;
    std::vector<std::string> array_hero_new_;
    std::vector<std::string> array_hero_unpublish_;
    // The free-week keys, matched to the records of week_free_table_.
    std::vector<std::string> array_hero_week_free_;
    std::shared_ptr<const Table> week_free_table_;
    // What the site's file named when it last named anyone.
    std::vector<std::string> site_week_free_ids_;
    // Until then (on lx::Clock) an empty free-week list is not fetched again.
    double week_free_retry_at_ = 0;
    std::vector<std::string> array_hero_new_skin_;
    std::string url_hero_list_from_qq_;

    // One free-week download at a time; a caller that waited uses what the first one found.
    std::mutex week_free_fetch_mutex_;

    std::mutex fav_mutex_;
    std::vector<std::string> array_hero_fav_;
};

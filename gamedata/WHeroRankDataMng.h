#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// The keeper of the hero rank statistics files: the list of files that the online configuration
// announces (entries {"name", "file"}), and the decoded contents of one file, downloaded once
// and kept in "rank_data" under Documents until the configuration points the name at another
// address.
//
// A file is kept under a name derived from a hash of the entry's name, never the name itself,
// so no name from outside reaches a path. Only bytes that decode to a JSON array are stored;
// they are written atomically and only then is their address recorded (user default
// "rank_name_<name>"). A kept copy that no longer decodes is deleted and fetched again. The
// files of the bundled configuration ship with the app ("rank" in the resources): when no copy
// is kept and the content server does not answer (or is not set, WSourceSetting), the bundled
// copy of a "/rank/<name>" file is the reading, until a download replaces it.
//
// Safe from any thread. Fetches run one at a time, so a kept copy is never deleted by one caller
// while another stores it. Fetching blocks on the network for up to the download time-out:
// never call get_rank_by_key, get_rank_data or get_rank_file_from_net on the main thread.
class WHeroRankDataMng {
public:
    // One listed file: {"name": label and cache key, "file": address}.
    using Entry = nlohmann::json;
    using EntryList = std::vector<Entry>;

    static constexpr const char* count_key = "ios_hero_rank_cnt";
    // Followed by 1 to the count.
    static constexpr const char* value_key_prefix = "ios_hero_rank_";
    static constexpr const char* address_defaults_prefix = "rank_name_";
    static constexpr const char* folder_name = "rank_data";
    // More values than this are not read, so a huge count cannot pin the caller.
    static constexpr int kMaxRankValues = 64;
    // The largest rank file downloaded; the bundled ones are about 21 KB.
    static constexpr size_t kMaxRankFileBytes = 1024 * 1024;

    static WHeroRankDataMng& shareInstance();

    // Forgets the list, as at a fresh launch.
    void initPara();

    // The listed files: the entries of the highest-numbered value first, each value's entries in
    // order. Read from the configuration while the list is empty; kept once it is not.
    EntryList get_history_list();
    // The list as it stands, without reading the configuration.
    EntryList array_rank_history();

    // The decoded array of the first listed entry whose name equals `name` ignoring letter case
    // (and whose name and address are not empty), or nothing.
    std::optional<nlohmann::json> get_rank_by_key(std::string_view name);
    // An entry's bytes: the kept copy when it was fetched from the entry's address and still
    // decodes, else fetched afresh, else the bundled copy; nothing when none works.
    std::optional<std::string> get_rank_data(const Entry& entry);
    // Downloads the entry's file; bytes that decode are stored and their address recorded.
    std::optional<std::string> get_rank_file_from_net(const Entry& entry);

    // Where the file of the name is kept.
    static std::filesystem::path get_local_rank_file_path(std::string_view name);
    // The address an entry's file is fetched from: "file" as it stands, or, for a path that
    // begins with "/", that path on the content server; nothing while the content server is
    // not set.
    static std::optional<std::string> resolved_address(std::string_view file);
    // Where the app's own copy of a listed file would be: "/rank/<name>" with a plain name maps
    // to "rank/<name>" in the resources; any other file has none.
    static std::optional<std::filesystem::path> bundled_rank_file_path(std::string_view file);
    // The array a rank file holds, or nothing when it is not a JSON array.
    static std::optional<nlohmann::json> decode_rank_file(std::string_view bytes);

private:
    struct Fetched {
        std::string bytes;
        nlohmann::json records;
    };

    WHeroRankDataMng() = default;

    static EntryList read_history_from_configuration();
    // The name and address of an entry that has both, else nothing.
    static std::optional<std::pair<std::string, std::string>> name_and_file(const Entry& entry);
    std::optional<Fetched> fetch(const Entry& entry);
    std::optional<Fetched> read_kept(const std::string& name, const std::string& address);
    static std::optional<Fetched> read_bundled(std::string_view file);
    std::optional<Fetched> download(const std::string& name, const std::string& address);

    // Guards the list only.
    std::mutex mutex_;
    EntryList array_rank_history_;
    // Held through a whole fetch: the kept copy's check, the download and the store.
    std::mutex fetch_mutex_;
};

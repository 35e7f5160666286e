/*
 * Keeps the list of rank files that the online configuration announces, and serves one file's
 * decoded array or raw bytes. get_history_list fills the list once from the numbered configuration
 * values. get_rank_by_key and get_rank_data go through fetch, which tries the copy kept in
 * Documents, then a download, then the bundled resource. mutex_ guards only the list, while
 * fetch_mutex_ is held through a whole kept-copy check, download and store, so fetches run one at
 * a time. A kept copy counts only while the user default recorded for its name holds the entry's
 * current address.
 */
#include "gamedata/WHeroRankDataMng.h"

#include <algorithm>
#include <utility>

#include "gamedata/WComFunc.h"
#include "gamedata/WSourceSetting.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/SafeName.h"
#include "platform/foundation/Sha256.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Made from the raw name, unlike the file name, which is a hash: name "Top" gives key
// "rank_name_Top".
std::string address_defaults_key(const std::string& name) {
    return WHeroRankDataMng::address_defaults_prefix + name;
}

}  // namespace

WHeroRankDataMng& WHeroRankDataMng::shareInstance() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* instance = new WHeroRankDataMng();
    return *instance;
}

void WHeroRankDataMng::initPara() {
    std::lock_guard lock(mutex_);
    // Only the list is forgotten. Kept files and their recorded addresses stay for later fetches,
    // and the next get_history_list reads the configuration again.
    array_rank_history_.clear();
}

WHeroRankDataMng::EntryList WHeroRankDataMng::array_rank_history() {
    std::lock_guard lock(mutex_);
    return array_rank_history_;
}

WHeroRankDataMng::EntryList WHeroRankDataMng::get_history_list() {
    {
        std::lock_guard lock(mutex_);
        if (!array_rank_history_.empty())
            return array_rank_history_;
    }
    // Read outside the lock, so the list stays readable meanwhile; two callers that both found it
    // empty may both read the configuration.
    EntryList read = read_history_from_configuration();
    std::lock_guard lock(mutex_);
    // Another caller may have filled the list meanwhile; the first non-empty list stays.
    if (array_rank_history_.empty())
        array_rank_history_ = std::move(read);
    return array_rank_history_;
}

WHeroRankDataMng::EntryList WHeroRankDataMng::read_history_from_configuration() {
    // Cut to 0..kMaxRankValues: a count of 100 reads only values 64 down to 1, and a negative
    // count reads none.
    const int count = std::clamp(
        lx::Text::leading_integer(WComFunc::tavlo_conf(count_key).value_or("")), 0, kMaxRankValues);
    EntryList entries;
    for (int i = count; i >= 1; --i) {
        auto text = WComFunc::tavlo_conf(value_key_prefix + std::to_string(i));
        auto value = text ? lx::JsonReader::parse(*text) : std::nullopt;
        const nlohmann::json* history = value ? lx::Record::array(*value, "history") : nullptr;
        // A value that is absent, not JSON or without a "history" array is skipped, and the
        // lower-numbered values are still read.
        if (!history)
            continue;
        entries.insert(entries.end(), history->begin(), history->end());
    }
    return entries;
}

std::optional<nlohmann::json> WHeroRankDataMng::get_rank_by_key(std::string_view name) {
    if (name.empty())
        return std::nullopt;
    // Searches the list as it stands and never reads the configuration, so nothing is found before
    // get_history_list has filled it.
    const EntryList entries = array_rank_history();
    for (const Entry& entry : entries) {
        auto both = name_and_file(entry);
        if (!both || !lx::Text::equals_case_insensitive(both->first, name))
            continue;
        // Only the first entry with a matching name is fetched; when that fetch fails, later
        // entries with the same name are not tried.
        auto fetched = fetch(entry);
        if (!fetched)
            return std::nullopt;
        return std::move(fetched->records);
    }
    return std::nullopt;
}

std::optional<std::string> WHeroRankDataMng::get_rank_data(const Entry& entry) {
    auto fetched = fetch(entry);
    if (!fetched)
        return std::nullopt;
    return std::move(fetched->bytes);
}

std::optional<std::string> WHeroRankDataMng::get_rank_file_from_net(const Entry& entry) {
    auto both = name_and_file(entry);
    if (!both)
        return std::nullopt;
    auto address = resolved_address(both->second);
    if (!address)
        return std::nullopt;
    // Skips the kept copy and the bundled file and always downloads. The lock keeps a concurrent
    // fetch of the same name from reading or deleting the copy while it is written.
    std::lock_guard lock(fetch_mutex_);
    auto fetched = download(both->first, *address);
    if (!fetched)
        return std::nullopt;
    return std::move(fetched->bytes);
}

std::filesystem::path WHeroRankDataMng::get_local_rank_file_path(std::string_view name) {
    // A hash of the name: any text the configuration sends makes one plain file name.
    const std::string file_name = "rank_" + lx::Sha256::hex(name).substr(0, 32) + ".json";
    return lx::AppPaths::documents() / folder_name / file_name;
}

std::optional<std::string> WHeroRankDataMng::resolved_address(std::string_view file) {
    return WSourceSetting::resolve(WSourceSetting::kContentServer, file);
}

std::optional<std::filesystem::path> WHeroRankDataMng::bundled_rank_file_path(
    std::string_view file) {
    constexpr std::string_view folder = "/rank/";
    // Only files under "/rank/" have a bundled copy: "/rank/top.json" maps to rank/top.json in the
    // resources when SafeName accepts "top.json".
    if (!file.starts_with(folder))
        return std::nullopt;
    const std::string name(file.substr(folder.size()));
    if (!lx::SafeName::is_safe(name))
        return std::nullopt;
    return lx::AppPaths::resource_dir() / "rank" / name;
}

std::optional<nlohmann::json> WHeroRankDataMng::decode_rank_file(std::string_view bytes) {
    auto decoded = lx::JsonReader::parse(bytes);
    // Valid JSON that is not an array, such as an object, is treated like undecodable bytes: it is
    // neither stored nor served.
    if (!decoded || !decoded->is_array())
        return std::nullopt;
    return decoded;
}

std::optional<std::pair<std::string, std::string>> WHeroRankDataMng::name_and_file(
    const Entry& entry) {
    auto name = lx::Record::string(entry, "name");
    auto file = lx::Record::string(entry, "file");
    if (!name || name->empty() || !file || file->empty())
        return std::nullopt;
    return std::make_pair(std::move(*name), std::move(*file));
}

std::optional<WHeroRankDataMng::Fetched> WHeroRankDataMng::fetch(const Entry& entry) {
    auto both = name_and_file(entry);
    if (!both)
        return std::nullopt;
    // Resolved before the lock is taken. Without an address, the kept copy and the download are
    // skipped and only the bundled file can answer.
    const auto address = resolved_address(both->second);
    std::lock_guard lock(fetch_mutex_);
    if (address) {
        if (auto kept = read_kept(both->first, *address))
            return kept;
        if (auto downloaded = download(both->first, *address))
            return downloaded;
    }
    // Also reached when the server fails for an address that did resolve, so a bundled "/rank/"
    // file still answers offline.
    return read_bundled(both->second);
}

std::optional<WHeroRankDataMng::Fetched> WHeroRankDataMng::read_bundled(std::string_view file) {
    auto path = bundled_rank_file_path(file);
    auto bytes = path ? lx::FileSystem::read_file(*path, kMaxRankFileBytes) : std::nullopt;
    auto records = bytes ? decode_rank_file(*bytes) : std::nullopt;
    if (!records)
        return std::nullopt;
    return Fetched{std::move(*bytes), std::move(*records)};
}

std::optional<WHeroRankDataMng::Fetched> WHeroRankDataMng::read_kept(const std::string& name,
                                                                     const std::string& address) {
    auto& defaults = lx::UserDefaults::standard();
    // A copy recorded under another address is ignored, not deleted; the download that follows
    // overwrites it and records the new address.
    if (defaults.string(address_defaults_key(name)) != address)
        return std::nullopt;
    const std::filesystem::path path = get_local_rank_file_path(name);
    // A copy larger than a download may be was not kept here: it reads as none, and stays for
    // the download to replace.
    auto bytes = lx::FileSystem::read_file(path, kMaxRankFileBytes);
    if (!bytes)
        return std::nullopt;
    auto records = decode_rank_file(*bytes);
    if (!records) {
        // Damaged on the disk: forget it, so the download below replaces it.
        lx::FileSystem::remove(path);
        // The recorded address goes with the file, so a later check cannot match a file that is
        // gone.
        defaults.remove(address_defaults_key(name));
        defaults.synchronize();
        return std::nullopt;
    }
    return Fetched{std::move(*bytes), std::move(*records)};
}

std::optional<WHeroRankDataMng::Fetched> WHeroRankDataMng::download(const std::string& name,
                                                                    const std::string& address) {
    auto bytes = WComFunc::download_data_from_url(address, kMaxRankFileBytes);
    if (!bytes)
        return std::nullopt;
    auto records = decode_rank_file(*bytes);
    if (!records)
        return std::nullopt;
    // A copy that could not be written still serves this call; nothing is recorded for it.
    if (WComFunc::write_data_to_file_path(*bytes, get_local_rank_file_path(name).string())) {
        auto& defaults = lx::UserDefaults::standard();
        defaults.set_string(address_defaults_key(name), address);
        defaults.synchronize();
    }
    return Fetched{std::move(*bytes), std::move(*records)};
}

/*
 * Keeps the settings as one JSON object in memory, guarded by one mutex, and writes the whole
 * object to the file after each change. Every public call takes the lock and then runs
 * reload_if_home_changed, so it acts on the values of the current app home. A failed write leaves
 * dirty_ set; the values stay changed in memory, and the next set, remove or synchronize writes
 * again.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/Record.h"

namespace lx {

UserDefaults& UserDefaults::standard() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* defaults = new UserDefaults();
    return *defaults;
}

std::filesystem::path UserDefaults::file_path() {
    return AppPaths::preferences() / "defaults.json";
}

// Values not yet written for the old home are dropped with dirty_, not written into the new one.
void UserDefaults::reload_if_home_changed() {
    uint64_t generation = AppPaths::home_generation();
    if (generation == loaded_generation_)
        return;
    loaded_generation_ = generation;
    dirty_ = false;
    values_ = nlohmann::json::object();
    // Writes cut short by a killed process left their temporary files beside the values.
    FileSystem::remove_stale_temp_files(file_path().parent_path());
    // A file longer than kMaxFileBytes, or one that is not a JSON object, leaves the values empty.
    if (auto text = FileSystem::read_file(file_path(), kMaxFileBytes)) {
        // A damaged file loses its values rather than blocking every later write.
        if (auto parsed = JsonReader::parse(*text); parsed && parsed->is_object())
            values_ = std::move(*parsed);
    }
}

// dirty_ ends up true exactly when the directory or the file could not be written.
bool UserDefaults::write_locked() {
    auto path = file_path();
    dirty_ = !(FileSystem::create_directories(path.parent_path()) &&
               FileSystem::write_file_atomic(path, JsonWriter::write(values_, true)));
    return !dirty_;
}

std::optional<std::string> UserDefaults::string(std::string_view key) {
    std::lock_guard lock(mutex_);
    reload_if_home_changed();
    return Record::string(values_, key);
}

std::optional<bool> UserDefaults::boolean(std::string_view key) {
    std::lock_guard lock(mutex_);
    reload_if_home_changed();
    return Record::boolean(values_, key);
}

std::optional<int64_t> UserDefaults::integer(std::string_view key) {
    std::lock_guard lock(mutex_);
    reload_if_home_changed();
    return Record::integer(values_, key);
}

std::optional<double> UserDefaults::number(std::string_view key) {
    std::lock_guard lock(mutex_);
    reload_if_home_changed();
    return Record::number(values_, key);
}

std::optional<nlohmann::json> UserDefaults::object(std::string_view key) {
    std::lock_guard lock(mutex_);
    reload_if_home_changed();
    if (auto* v = Record::value(values_, key))
        return *v;
    return std::nullopt;
}

void UserDefaults::set_string(std::string_view key, std::string_view value) {
    set_object(key, std::string(value));
}

void UserDefaults::set_bool(std::string_view key, bool value) {
    set_object(key, value);
}

void UserDefaults::set_integer(std::string_view key, int64_t value) {
    set_object(key, value);
}

void UserDefaults::set_double(std::string_view key, double value) {
    set_object(key, value);
}

void UserDefaults::set_object(std::string_view key, nlohmann::json value) {
    // remove takes the lock itself, and mutex_ is not recursive, so this is checked before
    // locking.
    if (value.is_null()) {
        remove(key);
        return;
    }
    std::lock_guard lock(mutex_);
    reload_if_home_changed();
    values_[std::string(key)] = std::move(value);
    write_locked();
}

void UserDefaults::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    reload_if_home_changed();
    // Removing a missing key still writes when an earlier write failed.
    if (values_.erase(std::string(key)) > 0 || dirty_)
        write_locked();
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    reload_if_home_changed();
    // True without any write when nothing is pending.
    return !dirty_ || write_locked();
}

}  // namespace lx

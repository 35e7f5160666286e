#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lx {

// The user's persisted settings: values by key, kept as one JSON file in the app home
// (Library/Preferences/defaults.json). Every change is written through atomically, so a crash
// never leaves a half-written file; synchronize() retries a write that failed. When the app home
// changes the values are read again from the new home. Thread-safe.
//
// Typed reads answer nothing for a missing key and for a value of another type.
class UserDefaults {
public:
    static UserDefaults& standard();

    std::optional<std::string> string(std::string_view key);
    std::optional<bool> boolean(std::string_view key);
    // A stored number, truncated toward zero.
    std::optional<int64_t> integer(std::string_view key);
    std::optional<double> number(std::string_view key);
    // The stored value, whatever its type.
    std::optional<nlohmann::json> object(std::string_view key);

    void set_string(std::string_view key, std::string_view value);
    void set_bool(std::string_view key, bool value);
    void set_integer(std::string_view key, int64_t value);
    void set_double(std::string_view key, double value);
    // Stores any JSON value; a null value removes the key.
    void set_object(std::string_view key, nlohmann::json value);
    void remove(std::string_view key);

    // Writes any change not yet on the disk; true when the file is current.
    bool synchronize();

    // The file the values live in, for the current app home.
    static std::filesystem::path file_path();
    // The values the app keeps are a few kilobytes. A longer file was not written here: it is
    // read as no file, and left alone until a change is written, which replaces it as it would
    // a missing or damaged one.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

private:
    UserDefaults() = default;

    // Both run with mutex_ held.
    void reload_if_home_changed();
    bool write_locked();

    std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    uint64_t loaded_generation_ = 0;
    bool dirty_ = false;
};

}  // namespace lx

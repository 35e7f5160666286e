#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace lx {

// The app's fixed configuration: host addresses, app keys and secrets of the outside services,
// the data-file key texts. Each value is a text found, in order, among the overrides set in
// this process (tests), the settings file in the app home (settings.json, a JSON object of
// texts), and the built-in defaults. The keys are listed in Settings.cpp and docs/settings.md.
// Values are secrets as often as not: never log them. Thread-safe.
class Settings {
public:
    static Settings& shared();

    // An unknown key answers the empty text.
    std::string string(std::string_view key);

    // Overrides a value for this process only; nothing is written.
    void set(std::string_view key, std::string value);
    // Drops every override and reads the settings file again.
    void reset();

    static std::filesystem::path file_path();
    // The settings file holds a few tens of short texts. A longer one is read as no file, and
    // stays as it is: nothing here writes it.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

private:
    Settings() = default;
    void reload_if_home_changed();  // with mutex_ held

    std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> overrides_;
    std::map<std::string, std::string, std::less<>> file_values_;
    uint64_t loaded_generation_ = 0;
};

}  // namespace lx

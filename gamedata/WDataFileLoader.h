#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

// Reads the record array of a game data file for the data managers: the downloaded file of the
// saved version when that version is not older than the built-in one and the file holds
// records, else the built-in file. Versions compare as whole numbers (WComFunc::comp_v_v2).
class WDataFileLoader {
public:
    WDataFileLoader() = delete;

    // The records of the kind's file in file order, or nothing when neither file holds any.
    // `built_in_name` is the file's name in the built-in "json" folder.
    static std::optional<nlohmann::json> load_records(int kind, std::string_view built_in_name);

    // The records of an encrypted file (WEncJsonFile::records_in); nothing when the file is
    // missing, does not decrypt or holds no records.
    static std::optional<nlohmann::json> read_records(const std::filesystem::path& path);
};

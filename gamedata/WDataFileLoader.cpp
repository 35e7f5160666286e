#include "gamedata/WDataFileLoader.h"

#include <string>

#include "gamedata/WComFunc.h"
#include "gamedata/WEncJsonFile.h"
#include "gamedata/WGlobalDataMng.h"
#include "platform/foundation/UserDefaults.h"

std::optional<nlohmann::json> WDataFileLoader::read_records(const std::filesystem::path& path) {
    auto text = WGlobalDataMng::get_real_file_content(path);
    if (!text)
        return std::nullopt;
    return WEncJsonFile::records_in(*text);
}

std::optional<nlohmann::json> WDataFileLoader::load_records(int kind,
                                                            std::string_view built_in_name) {
    auto saved = lx::UserDefaults::standard().string(WGlobalDataMng::saved_version_key(kind));
    // A version written by an older build may be anything: only a numeric comparison tells
    // "2016" (older) from "20170101" (newer), and only a safe version names a file.
    if (saved && WComFunc::comp_v_v2(*saved, WGlobalDataMng::built_in_version(kind)) >= 0) {
        if (auto path = WGlobalDataMng::get_save_file_path_ver(kind, *saved)) {
            if (auto records = read_records(*path)) {
                WGlobalDataMng::remove_superseded_data_files(kind, *saved);
                return records;
            }
        }
    }
    return read_records(WGlobalDataMng::get_assets_path() / "json" / std::string(built_in_name));
}

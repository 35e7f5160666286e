// Builds the app's built-in data: each plain data file (heroes.json, items.json, runes.json)
// is checked and encrypted into <resources>/assets/json/dolm_<name> with the key and IV the app
// reads them with; online_config.json is checked and copied to <resources>/online_config.json;
// a rank statistics file (rank/hero_rank_<date>.json) is checked and copied to
// <resources>/rank/, where the rank manager reads it until the content server answers.
//
//     encrypt_data <resources folder> <data file>...

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "gamedata/WEncJsonFile.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/SafeName.h"

namespace fs = std::filesystem;

namespace {

// The sources are the project's own files, of a few hundred kilobytes at most.
constexpr std::size_t kMaxSourceBytes = 64 * 1024 * 1024;

bool fail(const fs::path& file, const std::string& message) {
    std::fprintf(stderr, "encrypt_data: %s: %s\n", file.c_str(), message.c_str());
    return false;
}

// A data file is a non-empty array of records, each an object whose "key" may name a file.
bool check_records(const fs::path& file, const nlohmann::json& records) {
    if (!records.is_array() || records.empty())
        return fail(file, "not a non-empty JSON array");
    for (size_t i = 0; i < records.size(); ++i) {
        auto key = lx::Record::string(records[i], "key");
        if (!key || !lx::SafeName::is_safe(*key))
            return fail(file, "record " + std::to_string(i) + " has no usable \"key\"");
    }
    return true;
}

bool write(const fs::path& path, std::string_view data) {
    return lx::FileSystem::create_directories(path.parent_path()) &&
           lx::FileSystem::write_file_atomic(path, data);
}

bool build(const fs::path& resources, const fs::path& file) {
    auto text = lx::FileSystem::read_file(file, kMaxSourceBytes);
    if (!text)
        return fail(file, "cannot read");
    auto value = lx::JsonReader::parse(*text);
    if (!value)
        return fail(file, "not JSON");
    std::string name = file.filename().string();
    if (name == "online_config.json") {
        if (!value->is_object())
            return fail(file, "not a JSON object");
        return write(resources / name, *text) || fail(file, "cannot write the copy");
    }
    if (file.parent_path().filename() == "rank" && name.starts_with("hero_rank_")) {
        if (!value->is_array() || !lx::SafeName::is_safe(name))
            return fail(file, "not a JSON array of a plain name");
        return write(resources / "rank" / name, *text) || fail(file, "cannot write the copy");
    }
    if (name != "heroes.json" && name != "items.json" && name != "runes.json")
        return fail(file, "not a data file this tool knows");
    if (!check_records(file, *value))
        return false;
    auto cipher = WEncJsonFile::encrypt(*text);
    if (!cipher)
        return fail(file, "cannot encrypt");
    fs::path out = resources / "assets" / "json" / ("dolm_" + file.stem().string());
    return write(out, *cipher) || fail(out, "cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: encrypt_data <resources folder> <data file>...\n");
        return 2;
    }
    bool ok = true;
    for (int i = 2; i < argc; ++i)
        ok = build(argv[1], argv[i]) && ok;
    return ok ? 0 : 1;
}

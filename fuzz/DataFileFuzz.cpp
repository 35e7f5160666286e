#include <algorithm>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "gamedata/WEncJsonFile.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"

// A game data file (hero, item and rune records) loaded by the data managers and queried the
// way the screens query it. The input is a selector byte, a version line, then the file's plain
// JSON: stored as the built-in file, or as a downloaded file of that version with the version
// saved. The plain text also goes through decryption as cipher text.
namespace {

struct DataFile {
    int kind;
    const char* built_in_name;
};

const DataFile files[] = {
    {kWDataKindHero, "dolm_heroes"},
    {kWDataKindItem, "dolm_items"},
    {kWDataKindRune, "dolm_runes"},
};

std::string key_of(const nlohmann::json& record) {
    return lx::Record::string(record, "key").value_or("");
}

// Calls `query` on the first few records of a snapshot: lookups by record are quadratic in the
// records, and a few reach every path.
template <typename RecordList, typename Query>
void query_first_records(const std::shared_ptr<const RecordList>& records, Query query) {
    size_t count = std::min<size_t>(records->size(), 8);
    for (size_t i = 0; i < count; ++i)
        query(*(*records)[i]);
}

void store(const DataFile& file,
           bool downloaded,
           const std::string& version,
           const std::string& cipher) {
    auto& home = lx::fuzz::FuzzHome::shared();
    if (!downloaded) {
        LX_FUZZ_CHECK(
            home.write(WGlobalDataMng::get_assets_path() / "json" / file.built_in_name, cipher));
        return;
    }
    lx::UserDefaults::standard().set_string(WGlobalDataMng::saved_version_key(file.kind), version);
    // A version too long to name a file leaves the file missing, as a failed download would.
    if (auto path = WGlobalDataMng::get_save_file_path_ver(file.kind, version))
        home.write(*path, cipher);
}

void query_heroes() {
    auto& heroes = WHeroDataMng::shareInstance();
    heroes.initPara();
    heroes.get_hero_list({"全部"});
    heroes.get_hero_list({"法师", "收藏"});
    query_first_records(heroes.array_hero(), [&](const nlohmann::json& record) {
        auto found = heroes.get_hero(key_of(record));
        LX_FUZZ_CHECK(found || key_of(record).empty());
        heroes.get_hero_by_name(lx::Record::string(record, "name").value_or(""));
        WHeroDataMng::ListedHero listed{std::make_shared<const nlohmann::json>(record), {}, {}, {}};
        heroes.setup_tmp_keys(listed);
        WHeroDataMng::shown_price(listed);
    });
}

void query_items() {
    auto& items = WItemDataMng::shareInstance();
    items.initPara();
    items.get_item_list_level(std::nullopt, "全部");
    items.get_item_list_level("攻击", "高级");
    query_first_records(items.array_item(), [&](const nlohmann::json& record) {
        items.get_item(key_of(record));
        items.get_parents(key_of(record));
    });
}

void query_runes() {
    auto& runes = WRuneDataMng::shareInstance();
    runes.initPara();
    runes.get_rune_list_pro({"攻击"}, {});
    query_first_records(runes.array_rune(), [&](const nlohmann::json& record) {
        runes.get_rune(key_of(record));
        runes.get_relation_rune_list(record);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    bool downloaded = input.byte() % 2;
    std::string version(input.piece());
    std::string_view plain = input.rest();

    WEncJsonFile::holds_records(plain);
    WEncJsonFile::decrypt(plain);

    auto cipher = WEncJsonFile::encrypt(plain);
    LX_FUZZ_CHECK(cipher);
    auto& home = lx::fuzz::FuzzHome::shared();
    home.clear();
    for (const auto& file : files)
        store(file, downloaded, version, *cipher);
    query_heroes();
    query_items();
    query_runes();
    return 0;
}

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchHome.h"
#include "gamedata/WEncJsonFile.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/foundation/Aes128Cbc.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Settings.h"

namespace {

// The built-in data files of the build's bundle.
const char* const kFiles[] = {"dolm_heroes", "dolm_items", "dolm_runes"};

// The hero page's foot-menu words that filter the list (the other two open screens).
const char* const kFilters[] = {"全部", "周免", "收割", "先手", "团队增益", "团控", "回复", "突进"};
const char* const kRoles[] = {"战士", "法师", "坦克", "刺客", "射手", "辅助"};

std::filesystem::path data_file(const char* name) {
    return WGlobalDataMng::get_assets_path() / "json" / name;
}

// The floor under any load of a data file: one read and the AES decryption, nothing more (not
// even the UTF-8 check WEncJsonFile::decrypt adds). The managers' loads (BM_ManagerLoad) are
// measured against it.
void BM_DataFileReadDecrypt(benchmark::State& state) {
    use_bench_home();
    const char* name = kFiles[state.range(0)];
    state.SetLabel(name);
    const auto path = data_file(name);
    const std::string key =
        lx::Aes128Cbc::block_from_text(lx::Settings::shared().string("data_file_key"));
    const std::string iv =
        lx::Aes128Cbc::block_from_text(lx::Settings::shared().string("data_file_iv"));
    for (auto _ : state) {
        auto cipher = lx::FileSystem::read_file(path, WGlobalDataMng::max_data_file_bytes);
        auto plain = cipher ? lx::Aes128Cbc::decrypt(*cipher, key, iv) : std::nullopt;
        if (!plain) {
            state.SkipWithError("the built-in data file is missing: build lingxi_resources");
            return;
        }
        benchmark::DoNotOptimize(plain);
    }
}
BENCHMARK(BM_DataFileReadDecrypt)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// What loading a data file costs: read, decrypt, parse, and an index of the records by key.
void BM_DataFileLoad(benchmark::State& state) {
    use_bench_home();
    const char* name = kFiles[state.range(0)];
    state.SetLabel(name);
    const auto path = data_file(name);
    size_t bytes = 0;
    size_t records = 0;
    for (auto _ : state) {
        auto cipher = lx::FileSystem::read_file(path, WGlobalDataMng::max_data_file_bytes);
        if (!cipher) {
            state.SkipWithError("the built-in data file is missing: build lingxi_resources");
            return;
        }
        auto plain = WEncJsonFile::decrypt(*cipher);
        if (!plain) {
            state.SkipWithError("the built-in data file does not decrypt");
            return;
        }
        const auto list = lx::JsonReader::parse(*plain).value_or(nlohmann::json());
        std::unordered_map<std::string, const nlohmann::json*> by_key;
        if (list.is_array()) {
            by_key.reserve(list.size());
            for (const auto& record : list) {
                auto key = record.find("key");
                if (key != record.end() && key->is_string())
                    by_key.emplace(key->get<std::string>(), &record);
            }
        }
        benchmark::DoNotOptimize(by_key);
        bytes = cipher->size();
        records = by_key.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_DataFileLoad)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The managers' own load of their file (the path the app takes at launch and after an update).
void BM_ManagerLoad(benchmark::State& state) {
    use_bench_home();
    const char* labels[] = {"WHeroDataMng", "WItemDataMng", "WRuneDataMng"};
    state.SetLabel(labels[state.range(0)]);
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0:
                WHeroDataMng::shareInstance().initPara();
                break;
            case 1:
                WItemDataMng::shareInstance().initPara();
                break;
            default:
                WRuneDataMng::shareInstance().initPara();
                break;
        }
    }
}
BENCHMARK(BM_ManagerLoad)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The hero page's whole list for one foot-menu word: notice, favourites, new, buffed, nerfed
// and the six roles, as the page rebuilds it after every filter choice.
void BM_HeroListRebuild(benchmark::State& state) {
    use_bench_home();
    auto& heroes = WHeroDataMng::shareInstance();
    heroes.initPara();
    const std::string filter = kFilters[state.range(0)];
    state.SetLabel(filter);
    size_t shown = 0;
    for (auto _ : state) {
        std::vector<WHeroDataMng::ListedList> sections;
        benchmark::DoNotOptimize(heroes.get_notify_and_new());
        sections.push_back(heroes.get_hero_list({filter, "收藏"}));
        sections.push_back(heroes.get_new_hero({filter}));
        sections.push_back(heroes.get_stronger_hero({filter}));
        sections.push_back(heroes.get_weaker_hero({filter}));
        for (const char* role : kRoles)
            sections.push_back(heroes.get_hero_list({filter, role}));
        shown = 0;
        for (const auto& section : sections)
            shown += section.size();
        benchmark::DoNotOptimize(sections);
    }
    state.counters["heroes"] = static_cast<double>(shown);
}
BENCHMARK(BM_HeroListRebuild)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "datascreens/WHeroRankViewController.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WHeroRankDataMng.h"
#include "platform/foundation/FileSystem.h"

namespace {

// The bytes of the largest rank statistics file in data/rank.
const std::string& largest_rank_file() {
    static const auto* bytes = [] {
        auto* largest = new std::string();
        for (const auto& item :
             std::filesystem::directory_iterator(std::string(LINGXI_DATA_DIR) + "/rank")) {
            auto text = lx::FileSystem::read_file(item.path(), WHeroRankDataMng::kMaxRankFileBytes);
            if (text && text->size() > largest->size())
                *largest = std::move(*text);
        }
        return largest;
    }();
    return *bytes;
}

// Reading the file as the manager does: JSON text to the array of records.
void BM_RankFileDecode(benchmark::State& state) {
    const std::string& bytes = largest_rank_file();
    for (auto _ : state)
        benchmark::DoNotOptimize(WHeroRankDataMng::decode_rank_file(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_RankFileDecode);

// What a refresh does with a newly read file: decode it and join every record to its hero.
void BM_RankFileDecodeAndJoin(benchmark::State& state) {
    const std::string& bytes = largest_rank_file();
    WHeroDataMng::shareInstance().array_hero();
    for (auto _ : state) {
        auto records = WHeroRankDataMng::decode_rank_file(bytes);
        benchmark::DoNotOptimize(WHeroRankViewController::join_heroes(*records));
    }
}
BENCHMARK(BM_RankFileDecodeAndJoin);

// A change of order, tier or role: filter and sort the loaded records again, for each order
// over every role at the first tier.
void BM_RankShowList(benchmark::State& state) {
    const auto all = WHeroRankViewController::join_heroes(
        *WHeroRankDataMng::decode_rank_file(largest_rank_file()));
    const std::string& order = WHeroRankViewController::order_words().at(state.range(0));
    const std::string& level = WHeroRankViewController::level_words().front();
    state.SetLabel(order);
    for (auto _ : state) {
        for (const auto& type : WHeroRankViewController::type_words())
            benchmark::DoNotOptimize(
                WHeroRankViewController::gen_show_array(all, order, level, type));
    }
}
BENCHMARK(BM_RankShowList)->DenseRange(0, 3);

}  // namespace

// Rank statistics files come from addresses the online configuration names: decode the bytes as
// the rank manager does, read every record's figures as the rank cell and the sort do, join the
// records to heroes and build the shown list for every order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "datascreens/WHeroRankRecord.h"
#include "datascreens/WHeroRankViewController.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WHeroRankDataMng.h"
#include "platform/foundation/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto file = WHeroRankDataMng::decode_rank_file(bytes);
    if (!file)
        return 0;

    // Every element as a record, hero or not, the way the cell shows its figures.
    WHeroRankList records;
    for (const auto& element : *file) {
        auto name = lx::Record::string(element, "name");
        auto hero = name ? WHeroDataMng::shareInstance().get_hero_by_name(*name) : nullptr;
        records.push_back(
            std::make_shared<const WHeroRankRecord>(WHeroRankRecord::make(element, hero)));
        for (const char* key : {"rank", "win", "act", "mvp", "kda"})
            WHeroRankRecord::figure_text(element, key);
    }

    const auto joined = WHeroRankViewController::join_heroes(*file);
    for (const auto& order : WHeroRankViewController::order_words()) {
        for (const auto& level : WHeroRankViewController::level_words()) {
            WHeroRankViewController::gen_show_array(records, order, level, "全部");
            WHeroRankViewController::gen_show_array(joined, order, level, "坦克");
        }
    }
    return 0;
}

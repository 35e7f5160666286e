/*
 * Measures two costs of the community feed list at a 375-point width: computing the layout style
 * of each post, and drawing a screen of filled cells. Both benchmarks build their posts with
 * mixed_posts. The drawing benchmark builds and fills its cells once, before the timed loop, so
 * only rendering is timed.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "community/feeds/KXComFeedStyle.h"
#include "community/feeds/KXComFeedsTableViewCell.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/ViewRenderer.h"

namespace {

// A mix of what a feed list holds: plain texts with mentions, cards of each kind, forwards,
// pictures and places. Game data is not loaded: item prices count 0 and icons show nothing,
// which leaves the layout and text work measured.
std::vector<std::shared_ptr<CommunityFeed>> mixed_posts(int count) {
    const char* texts[] = {
        "晚上有人双排吗？@峡谷射手 #开黑# 看 www.kx.cn/a 的攻略",
        "json:{\"title_pre\":\"后羿出装\",\"title\":\"暴力流\",\"type_key\":\"globe_share_item\","
        "\"blocks\":[{\"des\":\"前期稳住发育\",\"items\":[\"a\",\"b\",\"c\"],\"name\":\"出门装备\"}"
        ","
        "{\"des\":\"中期\",\"items\":[\"d\",\"e\",\"f\"],\"name\":\"中期出装\"},{\"des\":\"后期\","
        "\"items\":[\"g\",\"h\",\"i\",\"j\",\"k\",\"l\"],\"name\":\"后期神装\"}]}",
        "json:{\"title_pre\":\"开黑\",\"title\":\"来人\",\"type_key\":\"globe_share_team\","
        "\"blocks\":["
        "{\"des\":\"苹果微信12区\",\"name\":\"游戏大区\"},{\"des\":\"夜猫子\",\"name\":"
        "\"玩家昵称\"},"
        "{\"des\":\"带飞\",\"items\":[\"a\",\"b\",\"c\"],\"name\":\"擅长英雄\"}]}",
        "精华帖：射手对线的五个细节，看完少死一半。补刀、换血、走位、视野和兵线，每一条都值得反复练"
        "习，"
        "练熟以后上分就容易多了。",
    };
    std::vector<std::shared_ptr<CommunityFeed>> posts;
    for (int i = 0; i < count; ++i) {
        auto feed = std::make_shared<CommunityFeed>();
        feed->feedID = std::to_string(i);
        // The index picks the kind of post in turn: i = 6 gives texts[2], the team card.
        feed->text = texts[i % 4];
        feed->creator = std::make_shared<CommunityUser>();
        feed->creator->name = "玩家" + std::to_string(i);
        feed->create_time = "2016-01-02 03:04:05";
        auto mentioned = std::make_shared<CommunityUser>();
        mentioned->name = "峡谷射手";
        feed->related_user.push_back(mentioned);
        if (i % 5 == 0) {
            // Every fifth post, starting at i = 0, becomes a forward of a copy of itself. The copy
            // is taken before pictures and place are added, so the original keeps the text and
            // mention but has neither.
            feed->origin_feed = std::make_shared<CommunityFeed>(*feed);
            feed->text = "转发";
        }
        // Zero to three empty picture entries: i = 7 gives 3.
        for (int p = 0; p < i % 4; ++p)
            feed->image_urls.push_back({"", "", ""});
        // Every third post gets a place, so i = 0 is a forward with a place and no pictures.
        if (i % 3 == 0)
            feed->location = nlohmann::json{{"geo_point", {116.4, 39.9}}, {"name", "国贸"}};
        posts.push_back(std::move(feed));
    }
    return posts;
}

void BM_LayOut100MixedPosts(benchmark::State& state) {
    auto posts = mixed_posts(100);
    for (auto _ : state) {
        // Each iteration lays out all 100 posts, so the reported time is per hundred.
        for (const auto& feed : posts)
            benchmark::DoNotOptimize(KXComFeedStyle::feedStyleWithFeed_viewWidth(feed, 375));
    }
}
BENCHMARK(BM_LayOut100MixedPosts)->Unit(benchmark::kMillisecond);

// One phone screen of filled feed cells, drawn at scale 2.
void BM_DrawScreenOfFeedCells(benchmark::State& state) {
    auto screen = lx::View::make(lx::Rect(0, 0, 375, 667));
    double y = 0;
    for (const auto& feed : mixed_posts(6)) {
        auto style = KXComFeedStyle::feedStyleWithFeed_viewWidth(feed, 375);
        auto cell = lx::View::make<KXComFeedsTableViewCell>();
        // Each cell's height comes from its style, and y keeps the running total, so the cells
        // stack with no gaps.
        cell->set_frame(lx::Rect(0, y, 375, style->totalHeight()));
        cell->reloadFeedWithfeedStyle_tableView_cellForRowAtIndexPath(style, 375, {0, 0});
        screen->add_subview(cell);
        y += style->totalHeight();
    }
    // One surface is reused, and the same view tree is rendered into it on every iteration.
    lx::ImageSurface surface({375, 667}, 2);
    for (auto _ : state)
        lx::ViewRenderer::render_into(*screen, surface);
}
BENCHMARK(BM_DrawScreenOfFeedCells)->Unit(benchmark::kMillisecond);

}  // namespace

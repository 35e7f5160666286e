#include <benchmark/benchmark.h>

#include <string>

#include "datascreens/lists/WWebSpider.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/WebPage.h"

namespace {

const lx::Size kScreen{375, 667 - 44 - 50};

// An article of about 50 KB as the official site writes them: headings, styled paragraphs of
// Chinese text with links, lists and a table.
std::string article() {
    std::string html =
        "<html><head><title>攻略</title><style>body{font-size:15px;color:#333}"
        "h2{color:#cc5428}.tip{background:#fff4e5;border-left:4px solid #cc5428;padding:6px}"
        "td{border:1px solid #ddd;padding:3px}</style></head><body>";
    for (int section = 0; html.size() < 50 * 1024; ++section) {
        html += "<h2>第" + std::to_string(section) + "节：对线与出装</h2>";
        html +=
            "<p>开局先清红区野怪，再去蓝区。到了四级之后，留意对面的河道，"
            "配合中路支援下路。<b>惩击</b>留给大龙和暴君，<a href=\"/a/" +
            std::to_string(section) + ".shtml\">详细出装</a>见下文。</p>";
        html += "<div class=\"tip\">小提示：团战先手看准时机，保护好后排射手。</div>";
        html += "<ul><li>先刷野，再抓人</li><li>看小地图</li><li>跟队友一起推塔</li></ul>";
        html +=
            "<table><tr><td>0:30</td><td>红区</td></tr><tr><td>2:00</td><td>暴君</td></tr>"
            "</table>";
    }
    return html + "</body></html>";
}

// A list page of the official site with 100 entries, in GB18030 as it is sent.
std::string list_page() {
    std::string html = "<ul>";
    for (int i = 0; i < 100; ++i) {
        const std::string n = std::to_string(i);
        html += "<li><a href=\"/webplat/info/news_version3/15592/" + n +
                ".shtml\"><img src=\"//game.example/i/" + n +
                ".jpg\"><p class=\"title-text-color\">英雄攻略第" + n +
                "篇：出装与连招</p><p>攻略&nbsp;<span>07-21</span></p></a></li>";
    }
    return lx::TextEncoding::utf8_to_gb18030(html + "</ul>").value_or("");
}

// Parsing, laying out at the screen's width and drawing the first screen at scale 2.
void BM_WebArticleParseLayoutDraw(benchmark::State& state) {
    const std::string html = article();
    lx::ImageSurface surface(kScreen, 2);
    for (auto _ : state) {
        lx::WebPage page(html, "https://game.example/a.shtml", {}, false);
        page.layout(kScreen.width, true);
        page.draw(surface.painter(), lx::Rect(0, 0, kScreen.width, kScreen.height));
        benchmark::DoNotOptimize(page.content_size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_WebArticleParseLayoutDraw)->Unit(benchmark::kMillisecond);

// A frame of the laid-out article scrolled half-way: layout once, draw one screen.
void BM_WebArticleDrawScrolled(benchmark::State& state) {
    lx::WebPage page(article(), "https://game.example/a.shtml", {}, false);
    page.layout(kScreen.width, true);
    const double y = page.content_size().height / 2;
    lx::ImageSurface surface(kScreen, 2);
    for (auto _ : state) {
        surface.painter().save();
        surface.painter().translate(0, -y);
        page.draw(surface.painter(), lx::Rect(0, y, kScreen.width, kScreen.height));
        surface.painter().restore();
    }
}
BENCHMARK(BM_WebArticleDrawScrolled)->Unit(benchmark::kMillisecond);

// Decoding and cutting a 100-entry list page.
void BM_WWebSpiderCut100Entries(benchmark::State& state) {
    const std::string page = list_page();
    for (auto _ : state) {
        auto text = lx::TextEncoding::gb18030_to_utf8(page);
        auto records = WWebSpider::cut_gl_page(*text, "http://game.example");
        if (records.size() != 100)
            state.SkipWithError("the page did not cut into 100 entries");
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_WWebSpiderCut100Entries)->Unit(benchmark::kMicrosecond);

}  // namespace

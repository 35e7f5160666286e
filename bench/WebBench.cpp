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

// The pieces numbered from 0: "<b a=0>", "<b a=1>", ...
std::string numbered(const std::string& before, const std::string& after, int count) {
    std::string html;
    for (int i = 0; i < count; ++i)
        html += before + std::to_string(i) + after;
    return html;
}

// Pages an outside site may send within the 4 MB cap, each as wide or as deep as it gets: parsing,
// laying out and drawing the first screen, all of it on the main thread when a web view shows it.
std::string worst_page(int kind) {
    const auto fill = [](const std::string& piece, std::size_t bytes) {
        std::string html;
        while (html.size() < bytes)
            html += piece;
        return html;
    };
    const std::size_t cap = 4 * 1024 * 1024 - 64;
    switch (kind) {
        case 0:
            return fill("<span>字</span>", cap);
        case 1:
            return fill("<br>", cap);
        case 2:
            return fill("王者荣耀攻略出装铭文 ", cap);
        case 3:
            return fill("a", cap);
        case 4:
            return fill("<table><td>", 11 * 50'000);
        case 5:
            return "<style>div{display:table-cell}</style>" + fill("<div>x", 16 * 6);
        case 6:
            return fill("<div style='display:table-cell'>x", 16 * 33);
        case 7: {
            std::string style = "<style>";
            for (int i = 0; style.size() < 1024 * 1024; ++i)
                style += ".c" + std::to_string(i) + " div{color:red}";
            return style + "</style>" + fill("<div class=c1>x</div>", 3 * 1024 * 1024);
        }
        case 8:
            return "<style>p" + fill(":not(", 5 * 10'000) + "a" + fill(")", 10'000) +
                   "{color:red}</style>" +
                   fill("<p>出装思路与连招，对线与团战的要点。</p>", 64 * 1024);
        case 9:
            return "<style>" + fill(fill("div ", 4 * 5'000) + "{color:red}", cap - 64 * 1024) +
                   "</style>" + fill("<div>x</div>", 16 * 1024);
        case 10:
            return "<p>" + numbered("<b a=", ">", 250) + "x</p>" + fill("<p>x</p>", 8 * 20'000);
        case 11:
            return "<p>" + numbered("<b a=", ">", 250) + "x</p>" +
                   fill("<div>x</div>", 12 * 300'000);
        case 12:
            return numbered("<p>出装思路，<b>对线</b>与团战", "。</p>", 3'000) + "<table>" +
                   numbered("<tr><td>第", "行</td></tr>", 2'010) + "</table>";
        case 13:
            return "<style>" + fill("*{color:red;margin:1px}", 23 * 400) + "</style>" +
                   fill("<div>x</div>", 12 * 10'000);
        case 14:
            return "<style>x div div p{color:red}</style>" + fill("<div>", 5 * 250) +
                   fill("<p>x</p>", 8 * 2'000);
        case 15:
            return "<style>" + numbered(".s", ",", 20'000) + "p{" + fill("color:red;", 10 * 1'000) +
                   "}</style>" + fill("<p>x</p>", 8 * 2'000);
        case 16:
            return fill("<span style='" + fill("color:red;", 10 * 40) + "'>字</span>", cap);
        case 17:
        case 18:
        case 19: {
            const std::string pseudo_class = kind == 17   ? "nth-of-type"
                                             : kind == 18 ? "nth-last-of-type"
                                                          : "nth-child";
            std::string style = "<style>";
            for (int every = 2; every <= 7; ++every)
                style += "p:" + pseudo_class + "(" + std::to_string(every) + "n+1){color:#c54}";
            return style + "</style>" + fill("<p>x</p>", 8 * 9'990);
        }
        case 20:
            return fill("<p>x</p>", 8 * 9'990);
        case 21: {
            std::string html = "<style>*{margin:0;padding:0}";
            for (int i = 0; i < 50; ++i)
                html += ".c" + std::to_string(i) + " div p span{color:#333}";
            html += "</style>";
            for (int i = 0; i < 1'500; ++i)
                html += "<div class=c" + std::to_string(i % 50) + "><p>第" + std::to_string(i) +
                        "段<span>连招</span><a href=#>出装</a><b>要点</b><i>注</i></p></div>";
            return html + "<p>完</p>";
        }
        case 22: {
            std::string html = "<style>";
            for (int i = 0; i < 1'042; ++i)
                html += ".x" + std::to_string(i) + "{color:#333}";
            html += "</style>";
            for (int i = 0; i < 1'900; ++i)
                html += "<p>第" + std::to_string(i) +
                        "段<b>刷野</b><a href=#>出装</a><span>连招</span><i>注</i></p>";
            return html + "<p>完</p>";
        }
        default:
            return fill("<b>", 3 * 250) + fill("王者荣耀攻略出装铭文 ", 240 * 1024);
    }
}

void BM_WebWorstPageParseLayoutDraw(benchmark::State& state) {
    const std::string html = worst_page(static_cast<int>(state.range(0)));
    lx::ImageSurface surface(kScreen, 2);
    for (auto _ : state) {
        lx::WebPage page(html, "https://game.example/a.shtml", {}, false);
        page.layout(kScreen.width, true);
        page.draw(surface.painter(), lx::Rect(0, 0, kScreen.width, kScreen.height));
        state.counters["shown"] = page.is_too_complex() ? 0 : 1;
    }
}
// Small elements, line breaks, Chinese text, one long word, 50,000 nested table cells, table
// cells 16 deep by a style rule and by style attributes, a 1 MB style sheet over 3 MB of divs;
// an article under a selector of :not( nested 10,000 deep, 4 MB of selectors of 5,000 parts,
// 250 formatting elements re-created by 20,000 paragraphs and by 300,000 blocks, an article
// past the element cap ending in a 2,010-row table, 400 rules for every element over 10,000
// divs, three descendant combinators over paragraphs 250 deep, 20,000 selectors sharing 10 KB
// of declarations, 4 MB of style attributes; six rules by the place among siblings over 9,990
// paragraphs (:nth-of-type, :nth-last-of-type, :nth-child) and the same paragraphs unstyled,
// 1,500 paragraphs under a reset rule and 50 descendant rules, 1,900 paragraphs under 1,042
// class rules that match nothing; 240 KB of text 250 <b> deep.
BENCHMARK(BM_WebWorstPageParseLayoutDraw)
    ->DenseRange(0, 23)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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

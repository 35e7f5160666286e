#include "platform/ui/WebPage.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "tests/support/SamePixels.h"

using lx::test::same_pixels;

namespace {

// What the page hands litehtml for a text: words, and blanks marked with '_'.
std::vector<std::string> split(lx::WebPage& page, const char* text) {
    std::vector<std::string> out;
    page.split_text(
        text, [&](const char* word) { out.emplace_back(word); },
        [&](const char* space) { out.push_back(std::string("_") + space); });
    return out;
}

TEST(WebPageTest, ClosingMarksStayAtTheEndOfTheLineBefore) {
    lx::WebPage page(
        "<p></p>", "http://127.0.0.1:9/", [] {}, false);
    using Words = std::vector<std::string>;
    EXPECT_EQ(split(page, "你好。世界，再见"), (Words{"你", "好。", "世", "界，", "再", "见"}));
    EXPECT_EQ(split(page, "（注）说明！"), (Words{"（注）", "说", "明！"}));
    EXPECT_EQ(split(page, "Hello world."), (Words{"Hello", "_ ", "world."}));
    EXPECT_EQ(split(page, "a  b"), (Words{"a", "_ ", "_ ", "b"}));
    EXPECT_EQ(split(page, "出装：\n无尽战刃"),
              (Words{"出", "装：", "_\n", "无", "尽", "战", "刃"}));
    EXPECT_TRUE(split(page, "").empty());
}

// A long page drawn a screen at a time, as a scrolled web view draws it.
struct ScrolledPage {
    static std::string html() {
        std::string page = "<h3>野区</h3>";
        for (int i = 0; i < 30; ++i)
            page += "<p>第" + std::to_string(i) + "段：红蓝buff刷新<b>90秒</b>，<u>河道</u>。</p>";
        return page;
    }
    // The part of the page at `top`, `width` wide, drawn into a fresh surface.
    static lx::ImageRef screen(lx::WebPage& page, double top, double width) {
        lx::ImageSurface surface({width, 200}, 2);
        surface.painter().fill_rect(lx::Rect(0, 0, width, 200), lx::Color::white());
        surface.painter().translate(0, -top);
        page.draw(surface.painter(), lx::Rect(0, top, width, 200));
        return surface.image();
    }
};

TEST(WebPageTest, KeptTextRunsDrawAsAFreshPageDoes) {
    lx::WebPage kept(
        ScrolledPage::html(), "http://127.0.0.1:9/", [] {}, false);
    kept.layout(300, false);
    for (double top : {0.0, 16.0, 300.0, 16.0}) {
        lx::WebPage fresh(
            ScrolledPage::html(), "http://127.0.0.1:9/", [] {}, false);
        fresh.layout(300, false);
        EXPECT_TRUE(same_pixels(*ScrolledPage::screen(kept, top, 300),
                                *ScrolledPage::screen(fresh, top, 300)))
            << "at " << top;
    }
    // Laid out again at another width, the lines wrap anew.
    kept.layout(180, false);
    lx::WebPage narrow(
        ScrolledPage::html(), "http://127.0.0.1:9/", [] {}, false);
    narrow.layout(180, false);
    EXPECT_TRUE(
        same_pixels(*ScrolledPage::screen(kept, 16, 180), *ScrolledPage::screen(narrow, 16, 180)));
}

TEST(WebPageTest, DrawsNothingBelowTheVisibleRect) {
    std::string html = "<p>装备</p><ul>";
    for (int i = 0; i < 20; ++i)
        html += "<li>第" + std::to_string(i) + "件</li>";
    html += "</ul>";
    lx::WebPage page(
        html, "http://127.0.0.1:9/", [] {}, false);
    page.layout(200, false);
    // A painter that would take the whole page, told that only its top shows.
    lx::ImageSurface surface({200, 400}, 2);
    surface.painter().fill_rect(lx::Rect(0, 0, 200, 400), lx::Color::white());
    page.draw(surface.painter(), lx::Rect(0, 0, 200, 40));
    const int top = 2 * 60;  // past the visible rect and the line it cuts
    int painted = 0;
    for (int y = top; y < surface.pixel_height(); ++y)
        for (int x = 0; x < surface.pixel_width(); ++x)
            painted += surface.pixel(x, y) != lx::Color::white();
    EXPECT_EQ(painted, 0);
    // The page does reach there.
    EXPECT_GT(page.content_size().height, 300);
}

// Pages nested far deeper than any article, in the shapes a parser nests: each lays out and
// draws its text.
TEST(WebPageTest, DeeplyNestedPageShowsItsText) {
    struct Case {
        const char* open;
        const char* close;
        int depth;
    };
    for (const Case& c :
         {Case{"<div>", "</div>", 1'000}, Case{"<div>", "</div>", 100'000},
          Case{"<span>", "", 100'000}, Case{"<svg><g><foreignObject>", "", 30'000}}) {
        std::string html;
        for (int i = 0; i < c.depth; ++i)
            html += c.open;
        html += "深处的字";
        for (int i = 0; i < c.depth; ++i)
            html += c.close;
        lx::WebPage page(
            html, "http://127.0.0.1:9/", [] {}, false);
        page.layout(200, false);
        lx::ImageSurface surface({200, 200}, 1);
        surface.painter().fill_rect(lx::Rect(0, 0, 200, 200), lx::Color::white());
        page.draw(surface.painter(), lx::Rect(0, 0, 200, 200));
        int painted = 0;
        for (int y = 0; y < surface.pixel_height(); ++y)
            for (int x = 0; x < surface.pixel_width(); ++x)
                painted += surface.pixel(x, y) != lx::Color::white();
        EXPECT_GT(painted, 0) << c.open << " x " << c.depth;
    }
}

std::string nested(const std::string& open, int depth, const std::string& inside) {
    std::string html;
    for (int i = 0; i < depth; ++i)
        html += open;
    return html + inside;
}

// litehtml lays out what a table, a float or an inline block holds several times over to size
// it, so each one nested multiplies the time, and lays out and draws text once more for each
// inline element around it: a page that would hold the main thread for seconds is left unshown,
// and one that only looks alike still shows.
TEST(WebPageTest, PagesTooCostlyToLayOutAreNotShown) {
    struct Case {
        const char* name;
        std::string html;
        bool shown;
    };
    const std::string words = nested("字 ", 40, "");
    // 64 KB of text: 16,000 words and as many spaces.
    const std::string text = nested("字 ", 16'000, "");
    const std::vector<Case> cases = {
        {"table cells by a style rule",
         "<style>div{display:table-cell}</style>" + nested("<div>格", 12, words), false},
        {"table cells by style attributes", nested("<div style='display:table-cell'>格", 12, words),
         false},
        {"tables by style attributes", nested("<div style='display:table'>表", 12, words), false},
        {"floats", nested("<div style='float:left'>浮", 16, words), false},
        {"inline blocks", nested("<span style='display:inline-block'>块", 14, words), false},
        {"text 250 inline elements deep", nested("<b>", 250, text), false},
        {"text 50 inline elements deep", nested("<span>", 50, text), false},
        {"an article's text in paragraphs, bold and links",
         nested("<p><b><a href=#>", 1, text) + nested("<p><span><i>", 100, words), true},
        {"text 250 blocks deep", nested("<div>", 250, text), true},
        {"tables four deep", nested("<table><tr><td>表", 4, nested("<td>格", 500, "")), true},
        {"floats three deep", nested("<div style='float:left'>浮", 3, words), true},
    };
    for (const Case& c : cases) {
        lx::WebPage page(c.html, "http://127.0.0.1:9/", {}, false);
        page.layout(200, false);
        EXPECT_EQ(page.is_too_complex(), !c.shown) << c.name;
        EXPECT_EQ(page.content_size().height > 0, c.shown) << c.name;
    }
}

}  // namespace

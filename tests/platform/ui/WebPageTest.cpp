#include "platform/ui/WebPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace

/*
 * Checks TextLayout sizes and TextBlock lines. It covers growth with text and font size, wrapping
 * between Chinese characters or at spaces, newlines, truncation and limits on lines or height,
 * rounding up to whole points, and fallback from unpinned font names. Going by these calls,
 * measure takes the text, font, width, a line limit, a height limit and a break mode, where 0
 * means no limit. Bad sizes and limits measure as empty or unlimited. Measuring off the main
 * thread ends the process.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/TextLayout.h"

namespace lx {
namespace {

// Has no spaces, so any wrap must fall between characters.
const std::string kChinese =
    "王者荣耀是一款五对五的团队竞技游戏，玩家在其中选择英雄并与队友一起推塔。";
// Has spaces, which give word wrap its break points.
const std::string kEnglish =
    "The quick brown fox jumps over the lazy dog and keeps on running far away";

TEST(TextLayout, MultiLineHeightGrowsWithTextAndNarrowerWidth) {
    Font font = Font::system(15);
    double short_text = TextLayout::measure(kChinese.substr(0, 30), font, 120).height;
    double long_text = TextLayout::measure(kChinese, font, 120).height;
    double narrower = TextLayout::measure(kChinese, font, 60).height;
    EXPECT_GT(long_text, short_text);
    EXPECT_GT(narrower, long_text);
    // The measured width never passes the width it wrapped to.
    EXPECT_LE(TextLayout::measure(kChinese, font, 120).width, 120);
    EXPECT_GT(TextLayout::line_count(kChinese, font, 60),
              TextLayout::line_count(kChinese, font, 120));
}

TEST(TextLayout, OneLineWidthGrowsWithTextAndFontSize) {
    Size small = TextLayout::measure_line("王者荣耀", Font::system(12));
    Size longer = TextLayout::measure_line("王者荣耀王者荣耀", Font::system(12));
    Size larger = TextLayout::measure_line("王者荣耀", Font::system(18));
    EXPECT_GT(longer.width, small.width);
    // Both strings fit on one line in one font, so only the width changes.
    EXPECT_EQ(longer.height, small.height);
    EXPECT_GT(larger.width, small.width);
    EXPECT_GT(larger.height, small.height);
}

TEST(TextLayout, BoldIsWiderThanRegular) {
    EXPECT_GT(TextLayout::measure_line(kEnglish, Font::bold_system(15)).width,
              TextLayout::measure_line(kEnglish, Font::system(15)).width);
}

TEST(TextLayout, SizesAreRoundedUpToWholePoints) {
    Font font = Font::system(13);
    for (const std::string& text : {kChinese, kEnglish, std::string("i"), std::string("灵犀宝")}) {
        // The width of 97 is not round, so rounding shows up in the sizes.
        Size size = TextLayout::measure(text, font, 97);
        EXPECT_EQ(size.width, std::ceil(size.width)) << text;
        EXPECT_EQ(size.height, std::ceil(size.height)) << text;
        EXPECT_GE(size.height, font.line_height()) << text;
    }
    // Empty text measures as a zero size, not as one empty line.
    EXPECT_EQ(TextLayout::measure("", font, 100), Size{});
}

TEST(TextLayout, OneLineTakesTheFontLineHeight) {
    for (double size : {8.0, 10.0, 15.0, 17.0, 18.0}) {
        Font font = Font::system(size);
        // Rounded up, for example a line height of 20.3 measures 21.
        EXPECT_EQ(TextLayout::measure_line("灵犀宝 Lingxi", font).height,
                  std::ceil(font.line_height()));
    }
}

TEST(TextLayout, ChineseWrapsBetweenCharacters) {
    Font font = Font::system(17);
    double one = TextLayout::measure_line("王", font).width;
    // Room for four characters and a bit: eight characters without spaces take two lines.
    Size size = TextLayout::measure("王者荣耀王者荣耀", font, one * 4 + 2);
    EXPECT_EQ(TextLayout::line_count("王者荣耀王者荣耀", font, one * 4 + 2), 2);
    EXPECT_LE(size.width, one * 4 + 2);
}

TEST(TextLayout, WordWrapKeepsWordsAndCharWrapSplitsThem) {
    Font font = Font::system(17);
    double word = TextLayout::measure_line("abcdefgh", font).width;
    // "abcdefgh abcdefgh" within one and a half words: word wrap breaks at the space.
    std::string text = "abcdefgh abcdefgh";
    // At 1.5 words, the second word can't join the first, so the break comes at the space and no
    // line is wider than one word.
    EXPECT_EQ(TextLayout::line_count(text, font, word * 1.5), 2);
    EXPECT_LE(TextLayout::measure(text, font, word * 1.5).width, std::ceil(word));
    // Character wrap fills the first line past the first word.
    Size chars = TextLayout::measure(text, font, word * 1.5, 0, 0, LineBreakMode::CharWrap);
    EXPECT_GT(chars.width, std::ceil(word));
    // A word longer than the width still breaks rather than overflowing.
    EXPECT_LE(TextLayout::measure("abcdefghabcdefghabcdefgh", font, word).width, std::ceil(word));
}

TEST(TextLayout, LineBreaksInTheTextStartNewLines) {
    Font font = Font::system(15);
    Size one = TextLayout::measure_line("第一行", font);
    Size two = TextLayout::measure_line("第一行\n第二行", font);
    // The width is that of the widest line, and the second line is no wider than the first.
    EXPECT_EQ(two.width, one.width);
    // A width of 0 sets no limit, so only the newlines break the text.
    EXPECT_EQ(TextLayout::line_count("第一行\n第二行\n第三行", font, 0), 3);
    EXPECT_GT(two.height, one.height);
}

TEST(TextLayout, TruncationKeepsOneLine) {
    Font font = Font::system(15);
    double line = TextLayout::measure_line("灵", font).height;
    for (LineBreakMode mode : {LineBreakMode::TruncateTail, LineBreakMode::TruncateHead,
                               LineBreakMode::TruncateMiddle, LineBreakMode::Clip}) {
        // With one line allowed, every mode keeps one line's height. A width over half of 100
        // shows the text was cut, not dropped.
        Size size = TextLayout::measure(kChinese, font, 100, 1, 0, mode);
        EXPECT_EQ(size.height, line) << int(mode);
        EXPECT_LE(size.width, 100) << int(mode);
        EXPECT_GT(size.width, 50) << int(mode);
    }
}

TEST(TextLayout, LimitsCutLinesButKeepTheFirst) {
    Font font = Font::system(15);
    double line = font.line_height();
    Size two_lines = TextLayout::measure(kChinese, font, 100, 2);
    // The height is rounded up as a whole, for example a line of 20.5 gives 41 for two lines.
    EXPECT_EQ(two_lines.height, std::ceil(2 * line));
    // One point over three lines leaves room for three lines but not four.
    Size by_height = TextLayout::measure(kChinese, font, 100, 0, 3 * line + 1);
    EXPECT_EQ(by_height.height, std::ceil(3 * line));
    // A height too small for one line still measures that line.
    Size too_low = TextLayout::measure("灵犀宝", font, 0, 0, 5);
    EXPECT_EQ(too_low, TextLayout::measure_line("灵犀宝", font));
}

TEST(TextLayout, TruncatedTailEndsInAnEllipsisOnTheLastLine) {
    Font font = Font::system(15);
    TextContainer container{100, 2, 0, LineBreakMode::TruncateTail};
    TextBlock block(kChinese, font, nullptr, container);
    ASSERT_EQ(block.lines().size(), 2u);
    const TextBlock::Line& last = block.lines().back();
    // The ellipsized last line runs to the end of the text, so no bytes are left unlaid.
    EXPECT_EQ(last.end_byte, kChinese.size());
    EXPECT_LE(last.width, 100);
    // Only the last line's layout carries the ellipsis, not the first.
    EXPECT_TRUE(pango_layout_is_ellipsized(last.line->layout));
    EXPECT_FALSE(pango_layout_is_ellipsized(block.lines().front().line->layout));
}

TEST(TextLayout, PinnedFontDrawsChineseWithoutMissingGlyphs) {
    for (const Font& font : {Font::system(15), Font::bold_system(15)}) {
        TextBlock block("王者荣耀：英雄、装备与铭文。周免，收藏，最新 ABC 123", font, nullptr, {});
        // Both weights cover the Chinese, the full-width punctuation, the Latin and the digits in
        // this text without any unknown glyph.
        EXPECT_EQ(block.unknown_glyphs_count(), 0);
    }
}

TEST(TextLayout, MissingNamedFontFallsBackToTheSystemFont) {
    // A name the pinned configuration doesn't hold falls back to the system font at the same size.
    // A bold-style name maps to bold_system.
    Font fallback = Font::named("FZLanTingHei-L-GBK-M", 14);
    EXPECT_EQ(fallback, Font::system(14));
    EXPECT_EQ(Font::named("", 9), Font::system(9));
    EXPECT_EQ(Font::named("Noto Sans CJK SC", 11), Font::system(11));
    EXPECT_EQ(Font::named("NotoSansCJKsc-Bold", 11), Font::bold_system(11));
    // Installed beside the pinned files, but not pinned.
    EXPECT_EQ(Font::named("Noto Serif CJK SC", 11), Font::system(11));
    EXPECT_EQ(Font::named("DejaVu Sans", 11), Font::system(11));
    EXPECT_EQ(TextLayout::measure_line("灵犀", fallback),
              TextLayout::measure_line("灵犀", Font::system(14)));
}

TEST(TextLayout, HugeOrInvalidLimitsMeanUnlimited) {
    Font font = Font::system(15);
    Size one_line = TextLayout::measure_line(kEnglish, font);
    // The largest float, infinity, NaN and a negative width all mean no width limit. So do a NaN
    // or huge height and a line limit of -1.
    for (double width : {double(FLT_MAX), HUGE_VAL, double(NAN), -5.0}) {
        EXPECT_EQ(TextLayout::measure(kEnglish, font, width), one_line) << width;
        EXPECT_EQ(TextLayout::measure(kEnglish, font, width, 0, NAN), one_line) << width;
        EXPECT_EQ(TextLayout::measure(kEnglish, font, width, -1, FLT_MAX), one_line) << width;
    }
    // A huge height with a real width wraps the same as with no height limit.
    Size wrapped = TextLayout::measure(kEnglish, font, 100, 0, FLT_MAX);
    EXPECT_EQ(wrapped, TextLayout::measure(kEnglish, font, 100));
}

TEST(TextLayout, FontSizesThatAreNotPositiveMeasureNothing) {
    for (double size : {0.0, -3.0, double(NAN), double(HUGE_VAL)}) {
        // A zero, negative, NaN or infinite size becomes 0, which measures as an empty size.
        Font font = Font::system(size);
        EXPECT_EQ(font.size(), 0) << size;
        EXPECT_EQ(TextLayout::measure_line("灵犀", font), Size{}) << size;
    }
}

TEST(TextLayout, InvalidUtf8IsMeasuredWithReplacementCharacters) {
    Font font = Font::system(15);
    // The NUL needs std::string(1, '\0'), because a literal would end there. The invalid bytes
    // turn into replacement characters, which make the text wider at the same height.
    std::string broken = "abc\xff\xfe" + std::string(1, '\0') + "def";
    Size size = TextLayout::measure_line(broken, font);
    EXPECT_GT(size.width, TextLayout::measure_line("abcdef", font).width);
    EXPECT_EQ(size.height, TextLayout::measure_line("abcdef", font).height);
}

// Text belongs to the main thread: pango, fontconfig and FreeType objects are never used by
// two threads, and a worker measuring text is a fault that stops the process where it is made.
TEST(TextLayoutDeathTest, MeasuringOffTheMainThreadStopsWithAMessage) {
    // The same call on the main thread succeeds first. EXPECT_DEATH runs the worker in a child
    // process and looks for the message in its error output.
    EXPECT_GT(TextLayout::measure(kChinese, Font::system(14), 90).height, 0);
    EXPECT_DEATH(
        std::thread([] { TextLayout::measure("另一个线程", Font::system(14), 90); }).join(),
        "text laid out off the main thread");
}

}  // namespace
}  // namespace lx

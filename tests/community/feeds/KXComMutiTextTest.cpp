/*
 * Tests KXComMutiText, which turns a plain or already styled string into laid-out rich text with
 * clickable runs, and the helper that replaces emoji names with runs of their own. The model
 * helper builds every text 286 points wide with unlimited height, the system font at 15, line
 * space 4 and black text; runs_of and run_texts reduce the run list to class names, texts and
 * UTF-16 ranges so it can be compared in one expectation. The cases cover the order of runs, how
 * check words match, which address forms count, overlapping runs, how the size is derived,
 * restyling a styled text, and emoji replacement.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "community/feeds/KXComMutiText.h"
#include "community/feeds/KXComMutiTextRunClickUser.h"
#include "community/feeds/KXComMutiTextRunEmoji.h"
#include "community/feeds/KXComMutiTextRunTopic.h"
#include "community/feeds/KXComMutiTextRunURL.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/TextFrame.h"

namespace {

// The FLT_MAX height lets a text take as many lines as it needs.
const lx::Size kUnlimited{286, FLT_MAX};
const lx::Font kFont = lx::Font::system(15);
// The colour the model gives to the characters of every clickable run.
const lx::Color kRunColor = lx::Color::rgb255(0x50, 0x7D, 0xAF);

std::shared_ptr<KXComMutiText> model(const std::string& text,
                                     const KXComMutiText::CheckWords& words = {},
                                     lx::Size size = kUnlimited) {
    return KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor(
        size, kFont, text, 4, words, lx::Color::black());
}

struct RunSeen {
    std::string kind;
    std::string text;
    lx::TextRange range;
    // Defaulted equality lets whole vectors of runs be compared at once.
    friend bool operator==(const RunSeen&, const RunSeen&) = default;
};

std::vector<RunSeen> runs_of(const KXComMutiText& text) {
    std::vector<RunSeen> seen;
    for (const auto& run : text.runs())
        seen.push_back({run->class_name(), run->text(), run->range()});
    return seen;
}

std::vector<std::string> run_texts(const std::shared_ptr<KXComMutiText>& text) {
    std::vector<std::string> texts;
    for (const auto& run : text->runs())
        texts.push_back(run->text());
    return texts;
}

// The UTF-16 range of a part of the text.
lx::TextRange range_of(const std::string& text, const std::string& part, std::size_t from = 0) {
    std::size_t at = text.find(part, from);
    return lx::Text::utf16_range_for_bytes(text, {at, part.size()});
}

TEST(KXComMutiTextTest, EmptyStringHasNothing) {
    // Even with check words, an empty string gives no styled text, no framesetter, no runs and a 0
    // by 0 size.
    auto text = model("", {"@a"});
    EXPECT_FALSE(text->attributedText());
    EXPECT_FALSE(text->framesetterRef());
    EXPECT_TRUE(text->runs().empty());
    EXPECT_EQ(text->textSize(), (lx::Size{0, 0}));
}

TEST(KXComMutiTextTest, RunsComeAddressesFirstThenTopicsThenUsers) {
    const std::string s = "看 www.kx.cn/a 和 #出装# 问 @小明 吧";
    auto text = model(s, {"#出装#", "@小明"});
    EXPECT_EQ(
        runs_of(*text),
        (std::vector<RunSeen>{{"KXComMutiTextRunURL", "www.kx.cn/a", range_of(s, "www.kx.cn/a")},
                              {"KXComMutiTextRunTopic", "#出装#", range_of(s, "#出装#")},
                              {"KXComMutiTextRunClickUser", "@小明", range_of(s, "@小明")}}));
    const auto& attributed = *text->framesetterRef();
    std::size_t user = range_of(s, "@小明").location;
    // A run's characters get the run colour and point to their run object; plain characters stay
    // black and point to none.
    EXPECT_EQ(attributed.color_at(user), kRunColor);
    EXPECT_EQ(attributed.run_object_at(user), text->runs()[2]);
    EXPECT_EQ(attributed.color_at(0), lx::Color::black());
    EXPECT_EQ(attributed.run_object_at(0), nullptr);

    // Without check words the mentions stay plain.
    auto plain = model(s);
    // Addresses are found with no check words, but topics and users only when they are listed, so
    // one run is left.
    ASSERT_EQ(plain->runs().size(), 1u);
    EXPECT_EQ(plain->framesetterRef()->color_at(user), lx::Color::black());
}

TEST(KXComMutiTextTest, CheckWordsMatchLiterallyAndEveryPlace) {
    struct Case {
        const char* name;
        std::string text;
        KXComMutiText::CheckWords words;
        std::vector<std::string> runs;  // texts of the runs, in order
    };
    // Words are found literally at every place they occur, and each listed copy adds its runs
    // again; a word needs an @ or a non-empty #…# to count, a word that passes both tests gives
    // two runs, and topics come before users whatever their order in the text.
    const Case cases[] = {
        {"three places", "@阿 说 @阿 和 @阿", {"@阿"}, {"@阿", "@阿", "@阿"}},
        {"listed twice", "@阿 好", {"@阿", "@阿"}, {"@阿", "@阿"}},
        {"no at sign or empty topic", "阿 ## 好", {"阿", "##"}, {}},
        {"a dot is a dot", "@aXb 和 @a.b", {"@a.b"}, {"@a.b"}},
        {"unbalanced names still match",
         "来 @(x 和 #[话题# 吧",
         {"@(x", "#[话题#"},
         {"#[话题#", "@(x"}},
        {"pattern-like name is no pattern", "@aaaaaaaaaaaaaaaaaaaaaaaa!", {"@(a+)+$"}, {}},
        {"a name with a space is no user", "@a b", {"@a b"}, {"@a b"}},
        {"word passing both filters", "#@x#", {"#@x#"}, {"#@x#", "#@x#"}},
    };
    // The trace names the failing case, since all cases share a single expectation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run_texts(model(c.text, c.words)), c.runs);
    }
}

TEST(KXComMutiTextTest, AddressForms) {
    struct Case {
        std::string text;
        std::vector<std::string> addresses;
    };
    const Case cases[] = {
        {"ftp://files.kx.com:21/a/b.zip 下载", {"ftp://files.kx.com:21/a/b.zip"}},
        {"HTTPS://KX.COM/X", {"HTTPS://KX.COM/X"}},
        {"kx.com 没有前缀", {}},
        {"www.a.bc 和 http://x.yz", {"www.a.bc", "http://x.yz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run_texts(model(c.text)), c.addresses);
    }
}

TEST(KXComMutiTextTest, MentionInsideAnAddressGivesBothRunsAndWinsItsCharacters) {
    const std::string s = "http://kx.com/@bob/x";
    auto text = model(s, {"@bob"});
    ASSERT_EQ(text->runs().size(), 2u);
    // The address run spans the whole string, mention included; the string is ASCII, so its byte
    // length equals its UTF-16 length.
    EXPECT_EQ(text->runs()[0]->range(), (lx::TextRange{0, s.size()}));
    std::size_t at = s.find("@bob");
    // Both runs are listed, but in the styled text the mention's characters point to the user run,
    // which was applied later.
    EXPECT_EQ(text->framesetterRef()->run_object_at(at), text->runs()[1]);
    EXPECT_EQ(text->framesetterRef()->run_object_at(0), text->runs()[0]);
}

TEST(KXComMutiTextTest, OneLineTakesItsWidthManyLinesTheConstraint) {
    auto one = model("短文本");
    lx::TextFrame frame(*one->framesetterRef(), kUnlimited);
    ASSERT_EQ(frame.lines().size(), 1u);
    // A single line is as wide as its line plus 2, and the text is as tall as the suggested height
    // plus 4.
    EXPECT_DOUBLE_EQ(one->textSize().width, frame.lines()[0].width + 2);
    EXPECT_DOUBLE_EQ(one->textSize().height, frame.suggested_size().height + 4);

    // Forty w's with no space between them can't fit in 120 points, so the text has to break over
    // several lines.
    auto many = model(std::string(40, 'w') + " 很长的一段文字会折成好几行才能放下这么多字", {},
                      {120, FLT_MAX});
    // Once a text wraps, the width is the constraint's, not the width of the longest line.
    EXPECT_EQ(many->textSize().width, 120);
    EXPECT_GT(many->textSize().height, 2 * one->textSize().height);
}

TEST(KXComMutiTextTest, AStyledTextKeepsItsColoursAndGetsRunsAndASize) {
    // An empty styled string gives a model without styled text.
    EXPECT_FALSE(KXComMutiText::initWithAttributedString(lx::RichText())->attributedText());

    const std::string s = "红字 @bob 看 www.kx.com";
    lx::RichText styled(s, lx::Font::system(20), lx::Color::black());
    styled.set_color(range_of(s, "红字"), lx::Color::red());
    // On its own, this call keeps the styled text but makes no runs and no framesetter, and text()
    // stays empty.
    auto text = KXComMutiText::initWithAttributedString(styled);
    ASSERT_TRUE(text->attributedText());
    EXPECT_TRUE(text->runs().empty());
    EXPECT_FALSE(text->framesetterRef());
    EXPECT_EQ(text->text(), "");

    // The empty string makes the call use the styled text it already holds: runs are found in it,
    // its font is replaced by kFont while its colours stay, run characters are recoloured, and the
    // size equals that of a plain model of the same string.
    text->setMutiTextWithSize_font_string_lineSpace_checkWords(kUnlimited, kFont, "", 4, {"@bob"});
    EXPECT_EQ(runs_of(*text), (std::vector<RunSeen>{
                                  {"KXComMutiTextRunURL", "www.kx.com", range_of(s, "www.kx.com")},
                                  {"KXComMutiTextRunClickUser", "@bob", range_of(s, "@bob")},
                              }));
    const auto& laid_out = *text->framesetterRef();
    EXPECT_EQ(laid_out.text(), s);
    EXPECT_EQ(laid_out.color_at(0), lx::Color::red());
    EXPECT_EQ(laid_out.color_at(range_of(s, "看").location), lx::Color::black());
    EXPECT_EQ(laid_out.color_at(range_of(s, "@bob").location), kRunColor);
    EXPECT_EQ(laid_out.font_at(0), kFont);
    EXPECT_EQ(text->textSize(), model(s)->textSize());
}

TEST(KXComMutiTextRunEmojiTest, ReplacesEveryEmojiName) {
    struct Case {
        std::string text;
        std::string after;
        std::vector<RunSeen> runs;
    };
    // Each known name becomes one character in the text, and a run's range points into the text
    // after replacement: in "[smile][cry]x[hei]" the runs sit at 0, 1 and 3. A stray "[" before a
    // name stays, and an unknown name such as "[laugh]" is left alone.
    const Case cases[] = {
        {"a[smile]b", "a b", {{"KXComMutiTextRunEmoji", "[smile]", {1, 1}}}},
        {"[[cry]", "[ ", {{"KXComMutiTextRunEmoji", "[cry]", {1, 1}}}},
        {"[smile][cry]x[hei]",
         "  x ",
         {{"KXComMutiTextRunEmoji", "[smile]", {0, 1}},
          {"KXComMutiTextRunEmoji", "[cry]", {1, 1}},
          {"KXComMutiTextRunEmoji", "[hei]", {3, 1}}}},
        {"[laugh] 好", "[laugh] 好", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        lx::RichText text(c.text, kFont, lx::Color::black());
        auto runs = KXComMutiTextRunEmoji::runsForAttributedString(text);
        EXPECT_EQ(text.text(), c.after);
        std::vector<RunSeen> seen;
        for (const auto& run : runs) {
            // Emoji runs draw themselves, and each is attached to the single character that
            // replaced its name.
            EXPECT_TRUE(run->isDrawSelf());
            EXPECT_EQ(text.run_object_at(run->range().location), run);
            seen.push_back({run->class_name(), run->text(), run->range()});
        }
        EXPECT_EQ(seen, c.runs);
    }
}

TEST(KXComMutiTextRunEmojiTest, EmojiNamesInPostsStayPlainText) {
    // A model built from a string doesn't replace emoji names, so the name stays as text and no
    // run is made.
    auto text = model("开心[smile]");
    EXPECT_EQ(text->framesetterRef()->text(), "开心[smile]");
    EXPECT_TRUE(text->runs().empty());
}

}  // namespace

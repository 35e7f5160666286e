/*
 * Checks Regex, which compiles patterns with options and reports matches in UTF-8 text, with
 * ranges counted in UTF-16 units alongside byte ranges. It covers capture groups that took no
 * part, the case, dot-all and multiline options, and whole-text matching. It also covers $n
 * template replacement, escaping user text for patterns and templates, rejecting invalid patterns,
 * and sharing one compiled Regex between threads.
 */
#include "platform/foundation/Regex.h"

#include <gtest/gtest.h>

#include <thread>

namespace lx {
namespace {

// Compiles a pattern the test expects to be valid. On failure it records the failure and falls
// back to the empty pattern, so the caller still gets an object to call.
Regex compiled(std::string_view pattern, RegexOptions options = {}) {
    auto regex = Regex::compile(pattern, options);
    EXPECT_TRUE(regex) << pattern;
    return regex ? *regex : *Regex::compile("");
}

TEST(Regex, MatchRangesAreUtf16OnMixedText) {
    // UTF-16: 王 0, 者 1, the emoji 2-3, 荣 4, 耀 5, space 6, "@李白" 7-9, space 10,
    // "hello" 11-15, space 16, "@Ann" 17-20. Bytes: "@李白" starts at 17.
    const std::string text = "王者\U0001F600荣耀 @李白 hello @Ann";
    const auto matches = compiled("(@[^ ]+)").all_matches(text);
    ASSERT_EQ(matches.size(), 2u);
    // The match is at location 7 with length 3 in UTF-16 units; the emoji before it takes two
    // units because it lies outside the Basic Multilingual Plane.
    EXPECT_EQ(matches[0].range(), (TextRange{7, 3}));
    EXPECT_EQ(matches[0].text(), "@李白");
    // In bytes the same match starts at 17 and spans 7: one byte for '@' and three for each of the
    // two CJK characters.
    EXPECT_EQ(matches[0].whole().bytes, (ByteRange{17, 7}));
    // group(1) equals the first entry of groups, so groups starts at capture 1 and leaves out the
    // whole match.
    EXPECT_EQ(matches[0].group(1), matches[0].groups[0]);
    EXPECT_EQ(matches[1].range(), (TextRange{17, 4}));
    EXPECT_EQ(matches[1].text(), "@Ann");

    const auto emoji = compiled("\\p{Emoji_Presentation}").first_match(text);
    ASSERT_TRUE(emoji);
    // The emoji property class matches the single code point, reported as two UTF-16 units at
    // position 2.
    EXPECT_EQ(emoji->range(), (TextRange{2, 2}));
    EXPECT_EQ(emoji->text(), "\U0001F600");
}

TEST(Regex, CaptureGroupsThatTookNoPartAreNothing) {
    const auto topic = compiled("(#([^*]+)#)").first_match("看\U0001F600#英雄#了");
    ASSERT_TRUE(topic);
    // '看' takes one unit and the emoji two, so the first '#' sits at 3 and '#英雄#' spans 4.
    EXPECT_EQ(topic->range(), (TextRange{3, 4}));
    EXPECT_EQ(topic->group(2)->range, (TextRange{4, 2}));
    EXPECT_EQ(topic->group(2)->text, "英雄");

    const auto either = compiled("(a)|(b)").first_match("xb");
    ASSERT_TRUE(either);
    // Only the second alternative matched, so group 1 is nullopt rather than an empty capture.
    EXPECT_EQ(either->group(1), std::nullopt);
    EXPECT_EQ(either->group(2)->range, (TextRange{1, 1}));
    // A group number past the pattern's count also yields nullopt instead of failing.
    EXPECT_EQ(either->group(3), std::nullopt);  // the pattern has two groups

    EXPECT_EQ(compiled("z").first_match("abc"), std::nullopt);
}

TEST(Regex, Options) {
    EXPECT_EQ(compiled("hero").number_of_matches("HERO hero Hero"), 1u);
    EXPECT_EQ(compiled("hero", {.case_insensitive = true}).number_of_matches("HERO hero Hero"), 3u);
    EXPECT_FALSE(compiled("a.b").first_match("a\nb"));
    EXPECT_TRUE(compiled("a.b", {.dot_matches_all = true}).first_match("a\nb"));
    // Without multiline, ^ and $ anchor only at the ends of the whole text.
    EXPECT_FALSE(compiled("^x$").first_match("a\nx\nb"));
    EXPECT_TRUE(compiled("^x$", {.multiline = true}).first_match("a\nx\nb"));
}

TEST(Regex, WholeTextMatch) {
    // The class allows ASCII letters, digits, underscore and the CJK range written as 一-龥; a space
    // or an emoji falls outside it.
    const Regex nickname = compiled("(^[a-zA-Z0-9_一-龥]+$)");
    EXPECT_TRUE(nickname.matches_entirely("李白_01"));
    EXPECT_FALSE(nickname.matches_entirely("李白 01"));
    EXPECT_FALSE(nickname.matches_entirely("李白\U0001F600"));
    // The + needs at least one character, so the empty text fails.
    EXPECT_FALSE(nickname.matches_entirely(""));
    // The match must cover the whole text, so a matching prefix followed by 'a' is not enough.
    EXPECT_FALSE(compiled("\\d+").matches_entirely("12a"));
    EXPECT_TRUE(compiled("\\d+").matches_entirely("12"));
}

TEST(Regex, ReplaceAllWithTemplate) {
    const Regex price = compiled("(\\d+)元");
    EXPECT_EQ(price.replace_all("价格13888元，或588元", "[$1]"), "价格[13888]，或[588]");
    // A reference takes a single digit: $12 expands $1 to '588' and then writes a literal '2'.
    EXPECT_EQ(price.replace_all("588元", "$0/$12"), "588元/5882");  // $12 is $1 then "2"
    // A $ not followed by a digit stays literal, and \$ escapes the dollar, so $1 is written as
    // is.
    EXPECT_EQ(price.replace_all("588元", "$x \\$1 $"), "$x $1 $");
    // A group the pattern lacks expands to nothing.
    EXPECT_EQ(price.replace_all("588元", "<$7>"), "<>");
    EXPECT_EQ(price.replace_all("没有价格", "$1"), "没有价格");
    // A group that took no part also expands to nothing, so each match writes only the alternative
    // it matched.
    EXPECT_EQ(compiled("(a)|(b)").replace_all("ab", "[$1$2]"), "[a][b]");
    // Empty matches advance instead of looping.
    EXPECT_EQ(compiled("x*").replace_all("ab", "-"), "-a-b-");
    // escaped_template makes the template literal, so both $1 and the trailing backslash come
    // through unchanged.
    EXPECT_EQ(price.replace_all("1元", Regex::escaped_template("$1\\")), "$1\\");
}

TEST(Regex, EscapedPatternMatchesUserTextLiterally) {
    const std::string user_text = "a.b*c(d)[e]{2}^$|\\+?#-/&王\U0001F600";
    const auto literal = Regex::compile(Regex::escaped_pattern(user_text));
    ASSERT_TRUE(literal);
    EXPECT_TRUE(literal->matches_entirely(user_text));
    EXPECT_FALSE(literal->matches_entirely("aXb*c(d)[e]{2}^$|\\+?#-/&王\U0001F600"));
    const auto found = literal->first_match("前缀" + user_text + "后缀");
    ASSERT_TRUE(found);
    // The match begins after the two-character prefix, counted in UTF-16 units.
    EXPECT_EQ(found->range().location, 2u);
    EXPECT_EQ(found->text(), user_text);

    // Escaped text also stays literal inside a character class.
    std::string class_pattern = "[";
    // ], - , ^ and the backslash all have meaning inside a class; escaping them makes each one
    // match literally.
    class_pattern += Regex::escaped_pattern("]-^\\");
    class_pattern += "]+";
    const auto in_class = Regex::compile(class_pattern);
    ASSERT_TRUE(in_class);
    EXPECT_TRUE(in_class->matches_entirely("^]\\-"));
    EXPECT_FALSE(in_class->matches_entirely("a"));
}

TEST(Regex, InvalidPatternIsNothing) {
    // Each pattern is malformed: an unclosed group or class, a quantifier with nothing before it,
    // a reversed count, an unfinished named group and a trailing backslash.
    for (const char* pattern : {"(", "[a-", "*a", "a{2,1}", "(?<name", "\\"})
        EXPECT_FALSE(Regex::compile(pattern)) << pattern;
}

TEST(Regex, OneCompiledPatternServesSeveralThreads) {
    const Regex mention = compiled("@([^ ]+)");
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "\U0001F600 @用户" + std::to_string(i) + " ";
    std::vector<std::size_t> counts(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < counts.size(); ++t) {
        // Each thread writes only its own slot of counts, so the tallies need no lock.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round)
                counts[t] += mention.all_matches(text).size();
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (std::size_t count : counts)
        EXPECT_EQ(count, 1000u);
}

}  // namespace
}  // namespace lx

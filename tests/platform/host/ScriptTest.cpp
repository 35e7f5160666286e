/*
 * Checks Script::parse, which reads script text line by line into commands. Each command carries a
 * kind, its quoted or bare text, its numbers and the line it came from. The first case covers
 * every command, optional trailing numbers, quoting with escapes, and trailing comments and blank
 * lines. The second feeds bad sources and requires the exact message, prefixed with the line
 * number counted from 1.
 */
#include "platform/host/Script.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptTest, ParsesEveryCommandWithCommentsAndBlankLines) {
    std::string error;
    // Sixteen lines; the comment and the blank line give no command, leaving 14.
    auto script = Script::parse(
        "# start\n"
        "\n"
        "tap \"英雄\"\n"
        "tap-at 10 20.5   # a point\n"
        "drag 1 2 3 4\n"
        "drag 1 2 3 4 0.5\n"
        "type \"say \\\"hi\\\" \\\\ there\\n\"\n"
        "wait 1.5\n"
        "screenshot out/shot.png\n"
        "dump \"tree with space.txt\"\n"
        "expect 物品\n"
        "expect-pixel 187.5 314 51 51 51\n"
        "expect-pixel 1 2 0 0 255 10\n"
        "pinch 187.5 300 2.5\n"
        "pinch 10 20 0.5 1\n"
        "flick 187 500 187 350\n",
        &error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands();
    ASSERT_EQ(c.size(), 14u);
    EXPECT_EQ(c[0].kind, Kind::Tap);
    EXPECT_EQ(c[0].text, "英雄");
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].kind, Kind::TapAt);
    // The trailing `# a point` is dropped after the arguments.
    EXPECT_EQ(c[1].numbers, (std::vector<double>{10, 20.5}));
    EXPECT_EQ(c[2].numbers.size(), 4u);
    // The optional fifth number, the drag's seconds, is kept when given.
    EXPECT_EQ(c[3].numbers, (std::vector<double>{1, 2, 3, 4, 0.5}));
    EXPECT_EQ(c[4].kind, Kind::Type);
    EXPECT_EQ(c[4].text, "say \"hi\" \\ there\n");
    EXPECT_EQ(c[5].kind, Kind::Wait);
    EXPECT_EQ(c[5].numbers, (std::vector<double>{1.5}));
    // A bare word is taken as written, slash included.
    EXPECT_EQ(c[6].text, "out/shot.png");
    EXPECT_EQ(c[7].kind, Kind::Dump);
    EXPECT_EQ(c[7].text, "tree with space.txt");
    EXPECT_EQ(c[8].kind, Kind::Expect);
    // A bare non-ASCII word is accepted as text.
    EXPECT_EQ(c[8].text, "物品");
    EXPECT_EQ(c[8].line, 11);
    EXPECT_EQ(c[9].kind, Kind::ExpectPixel);
    EXPECT_EQ(c[9].numbers, (std::vector<double>{187.5, 314, 51, 51, 51}));
    // The sixth number is the optional tolerance.
    EXPECT_EQ(c[10].numbers, (std::vector<double>{1, 2, 0, 0, 255, 10}));
    EXPECT_EQ(c[11].kind, Kind::Pinch);
    EXPECT_EQ(c[11].numbers, (std::vector<double>{187.5, 300, 2.5}));
    EXPECT_EQ(c[12].numbers, (std::vector<double>{10, 20, 0.5, 1}));
    EXPECT_EQ(c[13].kind, Kind::Flick);
    EXPECT_EQ(c[13].numbers, (std::vector<double>{187, 500, 187, 350}));
}

TEST(ScriptTest, BadLinesFailWithTheirLineNumber) {
    struct Case {
        const char* source;
        const char* error;
    };
    // Covers a quoted word where a command belongs, wrong argument counts, and waits that are
    // negative, NaN or huge. Also a channel of 256, negative tolerances and seconds, and pinch
    // scales of 0, below 0 or 1000. Flick takes no seconds at all.
    const Case cases[] = {
        {"tap \"a\"\nfly 1 2\n", "line 2: unknown command 'fly'"},
        {"\n\n\"tap\" x\n", "line 3: unknown command 'tap'"},
        {"tap\n", "line 1: expected tap \"text\""},
        {"tap \"a\" \"b\"\n", "line 1: expected tap \"text\""},
        {"tap-at 1\n", "line 1: expected tap-at X Y"},
        {"tap-at 1 y\n", "line 1: expected tap-at X Y"},
        {"drag 1 2 3 4 5 6\n", "line 1: expected drag X1 Y1 X2 Y2 [SECONDS]"},
        {"wait -1\n", "line 1: expected wait SECONDS"},
        {"wait nan\n", "line 1: expected wait SECONDS"},
        {"wait 1e300\n", "line 1: expected wait SECONDS"},
        {"drag 0 0 10 10 1e9\n", "line 1: expected drag X1 Y1 X2 Y2 [SECONDS]"},
        {"drag 0 0 10 10 -1\n", "line 1: expected drag X1 Y1 X2 Y2 [SECONDS]"},
        {"flick 0 0 10 10 0.1\n", "line 1: expected flick X1 Y1 X2 Y2"},
        {"# ok\nexpect \"open\n", "line 2: unclosed quote"},
        {"expect-pixel 1 2 3 4\n", "line 1: expected expect-pixel X Y R G B [TOLERANCE]"},
        {"expect-pixel 1 2 3 4 256\n", "line 1: expected expect-pixel X Y R G B [TOLERANCE]"},
        {"expect-pixel 1 2 3 4 5 -1\n", "line 1: expected expect-pixel X Y R G B [TOLERANCE]"},
        {"pinch 1 2\n", "line 1: expected pinch X Y SCALE [SECONDS]"},
        {"pinch 1 2 0\n", "line 1: expected pinch X Y SCALE [SECONDS]"},
        {"pinch 1 2 -2\n", "line 1: expected pinch X Y SCALE [SECONDS]"},
        {"pinch 1 2 1000\n", "line 1: expected pinch X Y SCALE [SECONDS]"},
        {"pinch 1 2 2 -1\n", "line 1: expected pinch X Y SCALE [SECONDS]"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Script::parse(c.source, &error)) << c.source;
        // The comparison is exact, so any change to a message's wording fails here.
        EXPECT_EQ(error, c.error) << c.source;
    }
}

}  // namespace
}  // namespace lx

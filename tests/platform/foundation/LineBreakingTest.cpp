/*
 * Checks that LineBreaking::pieces keeps a closing mark with the text before it, and that joining
 * the pieces restores mixed, invalid and blank input byte for byte.
 */
#include "platform/foundation/LineBreaking.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

TEST(LineBreakingTest, ClosingMarksStayWithWhatTheyCloseAndPiecesJoinBack) {
    EXPECT_EQ(lx::LineBreaking::pieces("好。世"), (std::vector<std::string>{"好。", "世"}));
    for (const char* text : {"你好。世界，再见", "mixed 中文, text.", "\xff\xfe bad", "  "}) {
        const auto pieces = lx::LineBreaking::pieces(text);
        EXPECT_EQ(std::accumulate(pieces.begin(), pieces.end(), std::string()), text);
    }
}

}  // namespace

/*
 * Checks that the general pasteboard keeps text in memory, that an installed backend's setter and
 * getter then handle text, and that clearing the backend restores the earlier in-memory text.
 */
#include <gtest/gtest.h>

#include "platform/ui/Pasteboard.h"

namespace lx {
namespace {

TEST(PasteboardTest, KeepsTheTextInMemoryUntilABackendTakesOver) {
    Pasteboard& board = Pasteboard::general();
    board.set_string("玩家一号");
    EXPECT_EQ(board.string(), "玩家一号");

    std::string system;
    board.set_backend({[&](const std::string& text) { system = text; }, [&] { return system; }});
    board.set_string("nick");
    EXPECT_EQ(system, "nick");
    EXPECT_EQ(board.string(), "nick");

    board.set_backend({});
    EXPECT_EQ(board.string(), "玩家一号");
}

}  // namespace
}  // namespace lx

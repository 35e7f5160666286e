#include "platform/foundation/SafeName.h"

#include <gtest/gtest.h>

#include <string>

namespace lx {
namespace {

TEST(SafeName, AcceptsPlainFileNames) {
    const std::string names[] = {"hero_libai.jpg",
                                 "heroes_20160721.json",
                                 "S4-rank.json",
                                 "a",
                                 "\xE7\x8E\x8B\xE8\x80\x85_1.json",
                                 std::string(255, 'n')};
    for (const auto& name : names)
        EXPECT_TRUE(SafeName::is_safe(name)) << name;
}

TEST(SafeName, RejectsAnythingThatCouldLeaveTheFolder) {
    const std::string names[] = {
        "",
        ".",
        "..",
        "../etc",
        "a/../b",
        "a..b",
        "/abs",
        "dir/file",
        "dir\\file",
        ".hidden",
        std::string("nul\0.jpg", 8),
        "space name",
        "tab\tname",
        "new\nline",
        "colon:name",
        "star*",
        "percent%2e",
        "\xC3\x28",  // invalid UTF-8
        "\xE2\x80\xAE"
        "gpj",           // right-to-left override, not a letter
        "\xEF\xBC\x8F",  // fullwidth solidus
        std::string(256, 'n'),
    };
    for (const auto& name : names)
        EXPECT_FALSE(SafeName::is_safe(name)) << name;
}

}  // namespace
}  // namespace lx

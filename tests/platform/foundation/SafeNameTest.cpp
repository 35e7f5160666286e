/*
 * Checks SafeName::is_safe, which accepts only a single plain file-name component. It rejects
 * empty or hidden names, separators, repeated dots, whitespace, control and special characters,
 * invalid or non-letter UTF-8, and lengths over FileSystem::max_atomic_name_bytes. The fixture
 * test then shows that names up to that limit can actually be written atomically under the app
 * home.
 */
#include "platform/foundation/SafeName.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/FileSystem.h"
#include "tests/support/AppHomeTest.h"

namespace lx {
namespace {

TEST(SafeName, AcceptsPlainFileNames) {
    const std::string names[] = {"hero_libai.jpg",
                                 "heroes_20160721.json",
                                 "S4-rank.json",
                                 "a",
                                 "\xE7\x8E\x8B\xE8\x80\x85_1.json",
                                 std::string(FileSystem::max_atomic_name_bytes, 'n')};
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
        std::string(FileSystem::max_atomic_name_bytes + 1, 'n'),
        std::string(255, 'n'),
    };
    for (const auto& name : names)
        EXPECT_FALSE(SafeName::is_safe(name)) << name;
}

// Provides home() from the AppHomeTest fixture as the folder the writes go into.
class SafeNameTest : public test::AppHomeTest {};

TEST_F(SafeNameTest, EveryAcceptedLengthCanBeWrittenAtomically) {
    // Both a shorter length and the exact limit must pass is_safe and then succeed in
    // write_file_atomic, tying the accepted length to what the atomic write can create.
    for (size_t length : {size_t{240}, FileSystem::max_atomic_name_bytes}) {
        std::string name(length, 'n');
        ASSERT_TRUE(SafeName::is_safe(name));
        EXPECT_TRUE(FileSystem::write_file_atomic(home() / name, "x")) << length;
    }
    EXPECT_FALSE(SafeName::is_safe(std::string(FileSystem::max_atomic_name_bytes + 1, 'n')));
}

}  // namespace
}  // namespace lx

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "services/community/backend/CommunityDiskReserve.h"
#include "tests/support/AppHomeTest.h"

namespace {

constexpr int64_t reserve_bytes = 64 * 1024;

class CommunityDiskReserveTest : public lx::test::AppHomeTest {
protected:
    std::filesystem::path reserve_path() const {
        return home() / "store" / "backend.sqlite-reserve";
    }
    std::filesystem::path outside() const { return home() / "outside"; }

    void SetUp() override {
        AppHomeTest::SetUp();
        std::filesystem::create_directories(home() / "store");
    }

    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The reserve is a regular file of its whole size, not whatever stood at its name before.
    void expect_regular_reserve() const {
        struct stat info {};
        ASSERT_EQ(::lstat(reserve_path().c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_size, reserve_bytes);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
};

// Whatever another program left at the reserve's name, the store's opening makes a reserve of
// its own there and touches nothing the entry pointed at. A FIFO must not hold it up either: it
// holds the store's lock.
TEST_F(CommunityDiskReserveTest, AnEntryThatIsNotARegularFileIsMadeAnew) {
    using Paths = const std::filesystem::path&;
    struct Case {
        const char* name;
        std::function<void(Paths reserve, Paths outside)> make;
        std::function<void(Paths outside)> check;
    };
    const Case cases[] = {
        {"a link to a file outside the store",
         [](Paths reserve, Paths outside) {
             std::ofstream(outside) << "nine byte";
             std::filesystem::create_symlink(outside, reserve);
         },
         [](Paths outside) {
             EXPECT_EQ(std::filesystem::file_size(outside), 9u);
             EXPECT_EQ(contents(outside).substr(0, 16), "nine byte");
         }},
        {"a hard link to a file outside the store",
         [](Paths reserve, Paths outside) {
             std::ofstream(outside) << "nine byte";
             std::filesystem::create_hard_link(outside, reserve);
         },
         [](Paths outside) {
             EXPECT_EQ(std::filesystem::file_size(outside), 9u);
             EXPECT_EQ(contents(outside).substr(0, 16), "nine byte");
         }},
        {"a dangling link",
         [](Paths reserve, Paths outside) { std::filesystem::create_symlink(outside, reserve); },
         [](Paths outside) {
             EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(outside)));
         }},
        {"a FIFO", [](Paths reserve, Paths) { ASSERT_EQ(::mkfifo(reserve.c_str(), 0600), 0); },
         [](Paths) {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        entry.make(reserve_path(), outside());
        CommunityDiskReserve reserve(reserve_path(), reserve_bytes);
        EXPECT_TRUE(reserve.hold());
        expect_regular_reserve();
        entry.check(outside());
        EXPECT_TRUE(reserve.release());
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(reserve_path())));
        std::filesystem::remove(outside());
    }
}

// A reserve left by an earlier run is the store's own: it is used again, at the full size.
TEST_F(CommunityDiskReserveTest, AReserveLeftByAnEarlierRunIsHeldAgain) {
    {
        std::ofstream(reserve_path()) << "short";
        std::filesystem::permissions(reserve_path(), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write);
    }
    CommunityDiskReserve reserve(reserve_path(), reserve_bytes);
    EXPECT_TRUE(reserve.hold());
    expect_regular_reserve();
}

// A folder is the one entry the reserve cannot replace: it is left with what it holds, and the
// store goes on without a reserve. A link to a folder is a link like any other: the entry is
// judged as it stands, so a check that follows the link (stat, is_directory) to spare folders
// would leave the link in place and hold nothing, which the second row catches.
TEST_F(CommunityDiskReserveTest, AFolderAtTheNameIsLeftAndALinkToOneIsReplaced) {
    std::filesystem::create_directories(outside() / "inside");
    struct Case {
        const char* name;
        bool is_link;
    };
    for (const Case& entry : {Case{"a folder", false}, Case{"a link to a folder", true}}) {
        SCOPED_TRACE(entry.name);
        if (entry.is_link)
            std::filesystem::create_directory_symlink(outside(), reserve_path());
        else
            std::filesystem::create_directories(reserve_path() / "inside");
        CommunityDiskReserve reserve(reserve_path(), reserve_bytes);
        EXPECT_EQ(reserve.hold(), entry.is_link);
        if (entry.is_link)
            expect_regular_reserve();
        else
            EXPECT_TRUE(std::filesystem::is_directory(reserve_path() / "inside"));
        EXPECT_TRUE(std::filesystem::is_directory(outside() / "inside"));
        std::filesystem::remove_all(reserve_path());
    }
}

}  // namespace

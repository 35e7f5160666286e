#include "platform/foundation/FileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/AppPaths.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/ForeignFolder.h"

namespace lx {
namespace {

class FileSystemTest : public test::AppHomeTest {
protected:
    // Reads on a thread of its own. A read that waits for a writer at the FIFO is freed by
    // opening one, so that it fails the test instead of hanging it.
    static std::optional<std::string> read_or_free(const std::filesystem::path& path,
                                                   const std::filesystem::path& fifo) {
        auto reading =
            std::async(std::launch::async, [path] { return FileSystem::read_file(path, 1024); });
        if (reading.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
            ADD_FAILURE() << path << ": the read waits for a writer";
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            reading.wait();
            ::close(writer);
        }
        return reading.get();
    }
};

TEST_F(FileSystemTest, WritesAtomicallyAndLeavesNoTemporaryFile) {
    auto dir = home() / "a" / "b";
    ASSERT_TRUE(FileSystem::create_directories(dir));
    EXPECT_TRUE(FileSystem::create_directories(dir)) << "an existing folder is fine";
    auto file = dir / "data.bin";
    std::string bytes("\0\x01binary\xff", 9);

    ASSERT_TRUE(FileSystem::write_file_atomic(file, bytes));
    EXPECT_EQ(FileSystem::read_file(file, 1024), bytes);
    ASSERT_TRUE(FileSystem::write_file_atomic(file, "second"));
    EXPECT_EQ(FileSystem::read_file(file, 1024), "second");
    EXPECT_EQ(FileSystem::list_directory(dir), std::vector<std::string>{"data.bin"});

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(FileSystemTest, ANewFileTakesTheModeGivenAndAReplacedOneKeepsItsOwn) {
    const auto file = home() / "private.txt";
    const auto owner_only =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    auto mode = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0);
        return info.st_mode & 0777;
    };
    ASSERT_TRUE(FileSystem::write_file_atomic(file, "secret", owner_only));
    EXPECT_EQ(mode(), 0600u);
    ASSERT_TRUE(FileSystem::write_file_atomic(file, "again"));
    EXPECT_EQ(mode(), 0600u);
}

TEST_F(FileSystemTest, FailedWriteKeepsTheOldContent) {
    auto file = home() / "keep.txt";
    ASSERT_TRUE(FileSystem::write_file_atomic(file, "old"));

    EXPECT_FALSE(FileSystem::write_file_atomic(home() / "missing" / "keep.txt", "new"));
    EXPECT_FALSE(FileSystem::exists(home() / "missing"));

    // The target is a folder: the rename fails after the temporary file was written.
    auto folder = home() / "folder";
    ASSERT_TRUE(FileSystem::create_directories(folder / "inside"));
    EXPECT_FALSE(FileSystem::write_file_atomic(folder, "new"));
    EXPECT_TRUE(FileSystem::is_directory(folder));

    EXPECT_EQ(FileSystem::read_file(file, 1024), "old");
    EXPECT_EQ(FileSystem::list_directory(home()), (std::vector<std::string>{"folder", "keep.txt"}));
}

TEST_F(FileSystemTest, RemovesOnlyTemporaryFilesLeftByCutShortWrites) {
    auto dir = home() / "data";
    ASSERT_TRUE(FileSystem::create_directories(dir));
    const std::vector<std::string> old_names = {
        ".heroes_1.json.tmp-a1B2c3", ".x.tmp-XXXXXX", "kept.json", ".hidden",
        "plain.tmp-abcdef",          ".short.tmp-abc"};
    for (const auto& name : old_names) {
        ASSERT_TRUE(FileSystem::write_file_atomic(dir / name, "x"));
        std::filesystem::last_write_time(
            dir / name, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // A write under way in another thread: its file is fresh.
    ASSERT_TRUE(FileSystem::write_file_atomic(dir / ".now.json.tmp-q9W8e7", "x"));

    EXPECT_EQ(FileSystem::remove_stale_temp_files(dir), 2u);
    EXPECT_EQ(FileSystem::list_directory(dir),
              (std::vector<std::string>{".hidden", ".now.json.tmp-q9W8e7", ".short.tmp-abc",
                                        "kept.json", "plain.tmp-abcdef"}));
    EXPECT_EQ(FileSystem::remove_stale_temp_files(home() / "missing"), 0u);
}

TEST_F(FileSystemTest, ReadsNothingFromMissingFilesAndFolders) {
    EXPECT_FALSE(FileSystem::read_file(home() / "none", 1024));
    EXPECT_FALSE(FileSystem::read_file(home(), 1024));
    EXPECT_TRUE(FileSystem::list_directory(home() / "none").empty());
    ASSERT_TRUE(FileSystem::write_file_atomic(home() / "empty", ""));
    EXPECT_EQ(FileSystem::read_file(home() / "empty", 1024), "");
}

// The cap is held against the opened file's size before a byte is read, so a file of a gigabyte
// (sparse here) reads as nothing at once; a file that says it is empty, as those of /proc do,
// is read only up to the cap too.
TEST_F(FileSystemTest, AFileOverItsCapReadsAsNothing) {
    const auto file = home() / "large";
    ASSERT_TRUE(FileSystem::write_file_atomic(file, "four"));
    EXPECT_EQ(FileSystem::read_file(file, 4), "four");
    EXPECT_FALSE(FileSystem::read_file(file, 3));
    std::filesystem::resize_file(file, 1ULL << 30);
    EXPECT_FALSE(FileSystem::read_file(file, 1 << 20));

    const auto unsized = std::filesystem::path("/proc/self/status");
    ASSERT_EQ(std::filesystem::file_size(unsized), 0u);
    EXPECT_FALSE(FileSystem::read_file(unsized, 16));
    EXPECT_FALSE(FileSystem::read_file(unsized, 1 << 20).value_or("").empty());
}

// Nothing but a regular file is read: a FIFO with no writer would hold the reader for good. A
// link to a regular file reads as the file, as settings kept in linked dotfiles do.
TEST_F(FileSystemTest, ReadsRegularFilesAndLinksToThemOnly) {
    const auto fifo = home() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(FileSystem::write_file_atomic(home() / "file", "text"));
    std::filesystem::create_symlink(home() / "file", home() / "link to the file");
    std::filesystem::create_symlink(fifo, home() / "link to the FIFO");
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"file", "text"},
        {"link to the file", "text"},
        {"fifo", std::nullopt},
        {"link to the FIFO", std::nullopt},
    };
    for (const auto& [name, read] : cases)
        EXPECT_EQ(read_or_free(home() / name, fifo), read) << name;
}

TEST_F(FileSystemTest, RemovesFilesAndTrees) {
    ASSERT_TRUE(FileSystem::create_directories(home() / "tree" / "leaf"));
    ASSERT_TRUE(FileSystem::write_file_atomic(home() / "tree" / "leaf" / "f", "x"));
    EXPECT_TRUE(FileSystem::remove(home() / "nothing-there"));
    EXPECT_FALSE(FileSystem::remove(home() / "tree")) << "not empty";
    EXPECT_TRUE(FileSystem::remove_all(home() / "tree"));
    EXPECT_FALSE(FileSystem::exists(home() / "tree"));
}

// A removal goes through the folder as it stands at its name: through a link there nothing
// goes, not even a name the app makes, and a link at the name removed goes as a link.
TEST_F(FileSystemTest, RemovesNothingThroughALinkAtTheFolder) {
    namespace fs = std::filesystem;
    const test::ForeignFolder outside(home() / "outside");
    const auto temp = outside.path() / ".a.txt.tmp-Ab12Cd";
    ASSERT_TRUE(FileSystem::write_file_atomic(temp, "x"));
    fs::last_write_time(temp, fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::create_directory_symlink(outside.path(), home() / "linked");
    fs::create_symlink(outside.path() / "a.txt", home() / "to-a");
    fs::create_symlink(outside.path() / "b.jpg", home() / ".b.jpg.tmp-Cd34Ef");

    EXPECT_FALSE(FileSystem::remove(home() / "linked" / "a.txt"));
    EXPECT_FALSE(FileSystem::remove(home() / "linked" / "sub"));
    EXPECT_EQ(FileSystem::remove_stale_temp_files(home() / "linked", 0), 0u);
    EXPECT_EQ(FileSystem::remove_stale_temp_files(home(), 0), 0u) << "a link is no temporary file";
    EXPECT_TRUE(FileSystem::remove(home() / "to-a"));
    EXPECT_FALSE(fs::is_symlink(home() / "to-a"));
    EXPECT_TRUE(outside.untouched());
    EXPECT_TRUE(FileSystem::exists(temp));
}

// A file of the app's own is a regular file with one name; anything else at the name is not
// opened, at once, and a link's target is never made or touched.
TEST_F(FileSystemTest, OpensAFileOfItsOwnOnly) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(FileSystem::write_file_atomic(home() / "own", "own"));
    ASSERT_TRUE(FileSystem::write_file_atomic(home() / "target", "target"));
    fs::create_symlink(home() / "target", home() / "link");
    fs::create_symlink(home() / "made-there", home() / "dangling");
    fs::create_hard_link(home() / "target", home() / "hard");
    ASSERT_EQ(::mkfifo((home() / "fifo").c_str(), 0600), 0);
    ASSERT_TRUE(FileSystem::create_directories(home() / "folder"));
    const struct {
        const char* name;
        int flags;
        bool opens;
    } cases[] = {
        {"own", O_RDONLY, true},           {"own", O_WRONLY, true},
        {"new", O_WRONLY | O_CREAT, true}, {"missing", O_RDONLY, false},
        {"link", O_RDONLY, false},         {"dangling", O_WRONLY | O_CREAT, false},
        {"hard", O_WRONLY, false},         {"fifo", O_RDONLY, false},
        {"fifo", O_WRONLY, false},         {"folder", O_RDONLY, false},
    };
    for (const auto& c : cases) {
        const FileDescriptor file = FileSystem::open_own_file(home() / c.name, c.flags, 0600);
        EXPECT_EQ(static_cast<bool>(file), c.opens) << c.name << " " << c.flags;
        if (file)
            EXPECT_EQ(::fcntl(file.get(), F_GETFL) & O_NONBLOCK, 0) << c.name;
    }
    EXPECT_FALSE(FileSystem::exists(home() / "made-there"));
    EXPECT_EQ(fs::status(home() / "new").permissions(), fs::perms(0600));
}

TEST_F(FileSystemTest, AppFoldersFollowTheHome) {
    EXPECT_EQ(AppPaths::home(), home());
    EXPECT_EQ(AppPaths::documents(), home() / "Documents");
    EXPECT_EQ(AppPaths::preferences(), home() / "Library" / "Preferences");

    auto built = AppPaths::resource_dir();
    ::setenv("LINGXI_RESOURCES", "/from/env", 1);
    EXPECT_EQ(AppPaths::resource_dir(), "/from/env");
    AppPaths::set_resource_dir(home() / "res");
    EXPECT_EQ(AppPaths::resource_dir(), home() / "res") << "the setter wins";
    AppPaths::set_resource_dir({});
    ::unsetenv("LINGXI_RESOURCES");
    EXPECT_EQ(AppPaths::resource_dir(), built);

    ::setenv("LINGXI_HOME", "/home/env", 1);
    AppPaths::set_home({});
    EXPECT_EQ(AppPaths::home(), "/home/env");
    ::unsetenv("LINGXI_HOME");
    AppPaths::set_home(home());
}

}  // namespace
}  // namespace lx

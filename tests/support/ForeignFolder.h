#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>

namespace lx::test {

// A folder of files the app did not make, for a test that leads a folder of the home to it
// through a link, or puts such files among the app's own: a.txt, b.jpg, sub/c.txt and three
// files of 100 MB (sparse, so they cost no disk), all dated 2001.
class ForeignFolder {
public:
    // Makes the files in `path`, which may exist already.
    explicit ForeignFolder(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    // Success when every file made is still there, of the same size and date; whatever else
    // the folder holds now is not looked at.
    ::testing::AssertionResult untouched() const;

private:
    std::filesystem::path path_;
    // Each file's path inside the folder, with its size and its time.
    std::map<std::filesystem::path, std::pair<std::uintmax_t, std::filesystem::file_time_type>>
        made_;
};

}  // namespace lx::test

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/foundation/CurlLibrary.h"

namespace {

bool mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find(library) != std::string::npos)
            return true;
    }
    return false;
}

// A process loads libcurl, and the libraries behind it, with its first transfer, not at launch.
TEST(CurlLibraryTest, LoadsWithTheFirstTransferNotWithTheProcess) {
#if defined(LINGXI_CURL_LINKED)
    GTEST_SKIP() << "the sanitizer builds load libcurl with every program";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, started as any test is
    EXPECT_EXIT(
        {
            if (mapped("libcurl.so"))
                std::_Exit(1);
            const lx::CurlLibrary* curl = lx::CurlLibrary::load(nullptr);
            if (!curl || lx::CurlLibrary::load(nullptr) != curl)
                std::_Exit(2);
            std::_Exit(mapped("libcurl.so") && curl->easy_init ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

// A transfer on a worker may still be using the library while the process exits.
TEST(CurlLibraryTest, OutlivesTheProcesssExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const lx::CurlLibrary* curl = lx::CurlLibrary::load(nullptr);
            if (!curl)
                std::_Exit(2);
            std::atomic<bool> started = false;
            std::thread([curl, &started] {
                started = true;
                for (;;) {
                    volatile auto strerror = curl->easy_strerror;
                    (void)strerror;
                }
            }).detach();
            while (!started)
                std::this_thread::yield();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

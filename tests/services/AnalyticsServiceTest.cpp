/*
 * Tests AnalyticsService, which after start() appends each event and each page begin or end to the
 * file at log_path() as one JSON object per line. The fixture builds on AppHomeTest and reads that
 * file back with lines(), which parses each line and flags any that is not a JSON object. The
 * tests cover silence before start, the fields of each kind of line, and that the key given to
 * start never reaches the file. They also cover that a FIFO or a link at the log's path neither
 * blocks nor is written through, and that concurrent writers each produce whole lines.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "services/AnalyticsService.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/TestFiles.h"

using nlohmann::json;

namespace {

class AnalyticsServiceTest : public lx::test::AppHomeTest {
protected:
    // Returns an empty list when read_file yields nothing, so a missing log compares as zero lines
    // without a separate check.
    std::vector<json> lines() {
        std::vector<json> out;
        auto text =
            lx::FileSystem::read_file(AnalyticsService::log_path(), lx::test::kMaxTestFileBytes);
        if (!text)
            return out;
        std::istringstream in(*text);
        for (std::string line; std::getline(in, line);) {
            auto value = lx::JsonReader::parse(line);
            // A line that is not an object fails the test and is also left out of the count, so a
            // torn line shows up both ways.
            EXPECT_TRUE(value && value->is_object()) << line;
            if (value)
                out.push_back(*value);
        }
        return out;
    }
};

TEST_F(AnalyticsServiceTest, RecordsNothingBeforeStart) {
    AnalyticsService analytics;
    // Neither call may create the log before start.
    analytics.event("launch");
    analytics.begin_page("home");
    EXPECT_FALSE(lx::FileSystem::exists(AnalyticsService::log_path()));
}

TEST_F(AnalyticsServiceTest, EventsAndPagesBecomeJsonLinesWithoutTheKey) {
    // A manual clock starting at 100 lets advance set the page's duration exactly.
    auto clock = std::make_shared<lx::ManualClock>(100);
    lx::Clock::set_current(clock);
    AnalyticsService analytics;
    analytics.start("secretappkey000000000001");
    // A second start writes no line: the five lines below come from the five recording calls
    // alone.
    analytics.start("another");
    analytics.event("share", std::string("微信"));
    analytics.event("launch");
    analytics.begin_page("hero_detail");
    clock->advance(2.5);
    analytics.end_page("hero_detail");
    // Ending a page that was never begun still writes a page_end line, but one without a seconds
    // field (logged[4]).
    analytics.end_page("never_begun");
    // Clears the clock installed above so later tests do not share it.
    lx::Clock::set_current(nullptr);

    auto logged = lines();
    ASSERT_EQ(logged.size(), 5u);
    EXPECT_EQ(logged[0]["type"], "event");
    EXPECT_EQ(logged[0]["id"], "share");
    EXPECT_EQ(logged[0]["label"], "微信");
    EXPECT_FALSE(logged[1].contains("label"));
    EXPECT_EQ(logged[2]["type"], "page_begin");
    EXPECT_EQ(logged[3]["type"], "page_end");
    EXPECT_DOUBLE_EQ(logged[3]["seconds"].get<double>(), 2.5);
    EXPECT_FALSE(logged[4].contains("seconds"));
    auto text = lx::FileSystem::read_file(AnalyticsService::log_path(), lx::test::kMaxTestFileBytes)
                    .value_or("");
    // The key given to start must appear nowhere in the file.
    EXPECT_EQ(text.find("secretappkey"), std::string::npos);
}

// Another program's FIFO at the log's name, with no reader, must not hold up the screen that
// records an event: the line is lost, as any line the log cannot take is.
TEST_F(AnalyticsServiceTest, AFifoAtTheLogHoldsUpNoEvent) {
    const auto log = AnalyticsService::log_path();
    ASSERT_TRUE(lx::FileSystem::create_directories(log.parent_path()));
    // With no reader on the FIFO, a blocking open for writing would wait.
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    AnalyticsService analytics;
    analytics.start("secretappkey000000000001");
    // The event runs on its own thread, so a hang shows as a timeout instead of stalling the test.
    auto recording = std::async(std::launch::async, [&] { analytics.event("launch"); });
    if (recording.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
        ADD_FAILURE() << "the event waits for a reader of the FIFO";
        // A reader frees the waiting writer, so the test fails instead of hanging.
        const int reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        recording.wait();
        ::close(reader);
    }
}

// A link at the log's name, symbolic or hard, leads to a file elsewhere that is not the log's
// to add to: the line is lost and the file stays as it was.
TEST_F(AnalyticsServiceTest, ALinkAtTheLogLeavesTheFileItLeadsTo) {
    const auto log = AnalyticsService::log_path();
    const auto outside = home() / "outside";
    ASSERT_TRUE(lx::FileSystem::create_directories(log.parent_path()));
    AnalyticsService analytics;
    analytics.start("secretappkey000000000001");
    // Both kinds of link are tried in turn against the same outside file, rewritten before each
    // round.
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
        ASSERT_TRUE(lx::FileSystem::write_file_atomic(outside, "outside\n"));
        if (hard)
            std::filesystem::create_hard_link(outside, log);
        else
            std::filesystem::create_symlink(outside, log);
        analytics.event("launch");
        // The outside file still holds its one line, so nothing was appended through the link.
        EXPECT_EQ(lx::FileSystem::read_file(outside, 64), "outside\n");
        // Removing the link frees the log's name for the final event.
        std::filesystem::remove(log);
    }
    analytics.event("launch");
    // Only the event after the links are gone reaches the log, so the two events made while a link
    // stood left nothing there.
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(AnalyticsServiceTest, ConcurrentEventsEachMakeOneWholeLine) {
    AnalyticsService analytics;
    analytics.start("key");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // 4 threads × 50 events = 200 lines; each must land whole, since lines() flags and drops
        // any fragment.
        threads.emplace_back([&analytics, t] {
            for (int i = 0; i < 50; ++i)
                analytics.event("e" + std::to_string(t), std::to_string(i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(lines().size(), 200u);
}

}  // namespace

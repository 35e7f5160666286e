/*
 * Checks HostOptions::parse, which turns a command line's words into options, or into a result
 * that tests false with a message when the words are refused. One case reads every option at once
 * and shows that --window keeps a script run in the window. Another pins the defaults: a phone at
 * scale 2, shown in a window, switching to headless once a screenshot or start-up timing is asked
 * for. A third feeds command lines that must each be refused with a non-empty error.
 */
#include "platform/host/HostOptions.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

TEST(HostOptionsTest, ReadsEveryOption) {
    std::string error;
    // Each option that takes a value reads it from the next word.
    auto options = HostOptions::parse(
        {"--headless", "--screenshot", "a.png", "--dump-tree", "t.txt", "--script", "s.txt",
         "--home", "/tmp/h", "--device", "tablet", "--scale", "3", "--demo", "--time-start-up"},
        &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->screenshot_path, "a.png");
    EXPECT_EQ(options->dump_tree_path, "t.txt");
    EXPECT_EQ(options->script_path, "s.txt");
    EXPECT_EQ(options->home_dir, "/tmp/h");
    EXPECT_EQ(options->device, "tablet");
    EXPECT_EQ(options->scale, 3);
    EXPECT_TRUE(options->demo);
    EXPECT_TRUE(options->time_start_up);
    EXPECT_FALSE(options->verbose);

    // `error` is reused, so the assertion below shows only this parse's message.
    options = HostOptions::parse({"--window", "--script", "s.txt", "--verbose"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->window);
    EXPECT_TRUE(options->verbose);
    EXPECT_FALSE(options->wants_headless());  // the script runs in the window
}

TEST(HostOptionsTest, DefaultsToAWindowedPhone) {
    // A null error pointer is accepted, since these parses are expected to succeed.
    auto options = HostOptions::parse({}, nullptr);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->device, "phone");
    EXPECT_EQ(options->scale, 2);
    EXPECT_FALSE(options->wants_headless());
    auto screenshot = HostOptions::parse({"--screenshot", "x.png"}, nullptr);
    EXPECT_TRUE(screenshot->wants_headless());
    EXPECT_TRUE(HostOptions::parse({"--time-start-up"}, nullptr)->wants_headless());
}

TEST(HostOptionsTest, RefusesUnknownOptionsAndBadValues) {
    // Missing values, an unknown device, a scale of zero or with trailing letters, an empty home,
    // a bare word, and --window alongside a headless request.
    const std::vector<std::vector<std::string>> bad = {
        {"--fly"},
        {"--screenshot"},
        {"--device", "watch"},
        {"--scale", "0"},
        {"--scale", "2x"},
        {"--home", ""},
        {"--script"},
        {"--device"},
        {"positional"},
        {"--window", "--headless"},
        {"--window", "--screenshot", "a.png"},
    };
    for (const auto& args : bad) {
        std::string error;
        // `args[0]` names the failing case in the report.
        EXPECT_FALSE(HostOptions::parse(args, &error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace lx

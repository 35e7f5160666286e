/*
 * Drives the demo application through a headless host using a script file written into the test's
 * app home. In the script, "expect" lines check for text, "tap" lines tap by text and "screenshot"
 * writes a PNG. The test checks that launch succeeds, at least five image views exist after
 * launch, the script run exits with 0, and the screenshot has the expected height.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "gallery/DemoApplicationDelegate.h"
#include "platform/graphics/Image.h"
#include "platform/host/Driver.h"
#include "platform/host/HeadlessHost.h"
#include "tests/support/AppHomeTest.h"

namespace lx::test {
namespace {

using DemoGalleryTest = AppHomeTest;

TEST_F(DemoGalleryTest, TheGalleryShowsItsWidgetsAlertSheetAndPushHeadless) {
    auto file = [&](const std::string& name) { return (home() / name).string(); };
    // Goes through the alert and its answer, then the action sheet and its choice, then a hero row
    // and back to the gallery title. Each tap is followed by an expect on the text it should
    // produce.
    std::ofstream(file("gallery.txt")) << "expect 灵犀控件画廊\n"
                                          "screenshot "
                                       << file("gallery.png")
                                       << "\n"
                                          "tap 提示框\n"
                                          "expect 要把这条内容标记为公告吗？\n"
                                          "tap 是\n"
                                          "expect 提示框：你选择了「是」\n"
                                          "tap 操作表\n"
                                          "expect 请选择操作\n"
                                          "tap 分享\n"
                                          "expect 操作表：你选择了「分享」\n"
                                          "tap 李白\n"
                                          "expect 定位：刺客。轻点左上角的返回回到画廊。\n"
                                          "tap 控件画廊\n"
                                          "expect 灵犀控件画廊\n";
    HostOptions options;
    options.script_path = file("gallery.txt");
    HeadlessHost host(options);
    std::string error;
    // launch fills error on failure, so the assertion message shows why.
    ASSERT_TRUE(host.launch(std::make_shared<DemoApplicationDelegate>(), &error)) << error;
    EXPECT_GE(host.driver().find_type("ImageView").size(), 5u);
    std::ostringstream out, err;
    // err holds the host's messages, printed only when the run does not return 0.
    EXPECT_EQ(host.run(out, err), 0) << err.str();
    auto image = Image::from_file(file("gallery.png"));
    ASSERT_TRUE(image);
    // Reading the file back and checking its pixel height shows the screenshot step wrote a
    // full-size image.
    EXPECT_EQ(image->pixel_height(), 1334);
}

}  // namespace
}  // namespace lx::test

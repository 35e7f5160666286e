/*
 * Runs Host::run end to end with a delegate that shows one label in a white window. SDL is pointed
 * at a video driver that does not exist, so the host finds no display. SetUp moves the current
 * folder into the test's home, so relative output paths land there, and TearDown restores both the
 * hint and the folder. With no options the host writes the first screen to lingxi-screen.png. An
 * explicit screenshot path goes straight to the file, and a delegate that makes no key window
 * makes the run return 1.
 */
#include "platform/host/Host.h"

#include <sstream>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppHomeTest.h"

namespace lx::test {
namespace {

class LabelDelegate : public ApplicationDelegate {
public:
    bool did_finish_launching(Application&) override {
        window_ = View::make<Window>(Screen::bounds());
        window_->set_background_color(Color::white());
        auto root = ViewController::make();
        auto label = View::make<Label>(Rect(20, 40, 300, 30));
        label->set_text("你好，灵犀");
        root->view()->add_subview(label);
        window_->set_root_view_controller(root);
        // Without a key window, the host fails the launch, as the second test shows with a bare
        // ApplicationDelegate.
        window_->make_key_and_visible();
        return true;
    }

private:
    std::shared_ptr<Window> window_;
};

class HostTest : public AppHomeTest {
protected:
    void SetUp() override {
        AppHomeTest::SetUp();
        previous_folder_ = std::filesystem::current_path();
        std::filesystem::current_path(home());
        // No video driver of this name exists, so SDL finds no display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "lingxi-no-such-driver", SDL_HINT_OVERRIDE);
    }
    void TearDown() override {
        // Resetting the hint keeps later tests from inheriting a display-less SDL.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        std::filesystem::current_path(previous_folder_);
        AppHomeTest::TearDown();
    }

    std::filesystem::path previous_folder_;
    // `out` and `err` catch the host's messages so the tests can match them exactly.
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(HostTest, WithoutADisplayTheFirstScreenGoesToAPngInTheCurrentFolder) {
    EXPECT_EQ(Host::run({}, std::make_shared<LabelDelegate>(), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("no display"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("wrote the first screen to lingxi-screen.png"), std::string::npos);
    auto image = Image::from_file((home() / "lingxi-screen.png").string());
    ASSERT_TRUE(image);
    // 375 points at the default scale of 2 gives 750 pixels.
    EXPECT_EQ(image->pixel_width(), 750);
}

TEST_F(HostTest, HeadlessRequestsNeverTryTheDisplayAndLaunchFailuresExitNonZero) {
    HostOptions options;
    options.screenshot_path = "shot.png";
    EXPECT_EQ(Host::run(options, std::make_shared<LabelDelegate>(), out, err), 0);
    // The exact match proves no "no display" line was printed, so the display was never tried.
    EXPECT_EQ(out.str(), "lingxi: wrote the first screen to shot.png\n");
    EXPECT_TRUE(std::filesystem::exists(home() / "shot.png"));

    options.headless = true;
    // The base delegate creates no window at all, which gives exit code 1.
    EXPECT_EQ(Host::run(options, std::make_shared<ApplicationDelegate>(), out, err), 1);
    EXPECT_EQ(err.str(), "lingxi: the application made no key window\n");
}

}  // namespace
}  // namespace lx::test

#include "platform/host/WindowHost.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/host/StopSignals.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Ticker.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/support/SignalHandlingScope.h"

namespace lx {
namespace {

void push(SDL_Event event) {
    SDL_PushEvent(&event);
}

SDL_Event window_mouse_button(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// A button and a text field; once running it feeds SDL the events of a person tapping the
// button, typing and closing the window.
class ScriptedPerson : public ApplicationDelegate {
public:
    int taps = 0;
    std::shared_ptr<TextField> field;
    std::vector<std::string> events;

    bool did_finish_launching(Application&) override {
        events.push_back("launch");
        window_ = View::make<Window>(Screen::bounds());
        window_->set_background_color(Color::white());
        auto root = ViewController::make();
        auto button = View::make<Button>(Rect(20, 100, 120, 44));
        button->set_title("按钮");
        button->add_action(ControlEventTouchUpInside, [this](Control&) { ++taps; });
        root->view()->add_subview(button);
        field = View::make<TextField>(Rect(20, 200, 200, 30));
        root->view()->add_subview(field);
        window_->set_root_view_controller(root);
        window_->make_key_and_visible();
        RunLoop::main().add_timer(0.02, [this] { act(); });
        return true;
    }

    void will_terminate(Application&) override { events.push_back("terminate"); }

private:
    void act() {
        // The window is as large as the points, so window units are points.
        SDL_Event resized{};
        resized.type = SDL_WINDOWEVENT;
        resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        resized.window.data1 = 375;
        resized.window.data2 = 667;
        push(resized);
        push(window_mouse_button(SDL_MOUSEBUTTONDOWN, 50, 120));
        push(window_mouse_button(SDL_MOUSEBUTTONUP, 52, 121));
        RunLoop::main().post([this] {
            field->become_first_responder();
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            std::strcpy(text.text.text, "灵犀");
            push(text);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            push(quit);
        });
    }

    std::shared_ptr<Window> window_;
};

// What file descriptor 2 receives while `fn` runs.
std::string stderr_of(const std::function<void()>& fn) {
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    fn();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}

TEST(WindowHostTest, TheDisplayProbesNoiseStaysOffStderrUnlessVerbose) {
    // Wayland's client library complains on stderr when it finds no session to talk to.
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved_runtime_dir = runtime_dir ? runtime_dir : "";
    unsetenv("XDG_RUNTIME_DIR");
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "wayland", SDL_HINT_OVERRIDE);
    auto probe = [](bool verbose) {
        HostOptions options;
        options.verbose = verbose;
        return stderr_of([&] {
            WindowHost host(options);
            std::string reason;
            EXPECT_FALSE(host.open(&reason));
        });
    };
    const std::string verbose = probe(true);
    const std::string quiet = probe(false);
    SDL_ResetHints();
    if (runtime_dir)
        setenv("XDG_RUNTIME_DIR", saved_runtime_dir.c_str(), 1);
    if (verbose.find("XDG_RUNTIME_DIR") == std::string::npos)
        GTEST_SKIP() << "this SDL has no Wayland driver to probe";
    EXPECT_EQ(quiet, "");
}

// A white screen on which something starts an animation at every turn of the loop; once running
// it shows a HUD message and reads the window's pixels where the message's box is.
class HudScreen : public ApplicationDelegate {
public:
    explicit HudScreen(WindowHost& host) : host_(host) {}

    std::optional<Color> box_color;
    double hud_alpha = 0;

    bool did_finish_launching(Application&) override {
        window_ = View::make<Window>(Screen::bounds());
        window_->set_background_color(Color::white());
        auto root = ViewController::make();
        root->view()->set_background_color(Color::white());
        auto busy = View::make(Rect(0, 0, 1, 1));
        root->view()->add_subview(busy);
        window_->set_root_view_controller(root);
        window_->make_key_and_visible();
        busy_timer_ = RunLoop::main().add_timer(
            0.004, [busy] { View::animate(0.1, [busy] { busy->set_alpha(busy->alpha() / 2); }); },
            0.004);
        RunLoop::main().add_timer(0.02, [this] { show(); });
        return true;
    }

private:
    void show() {
        ProgressHUD::showInfo_duration("请完善出门装备", 30);
        const double deadline = Clock::now_seconds() + 3;
        check_timer_ = RunLoop::main().add_timer(
            Ticker::kInterval, [this, deadline] { check(deadline); }, Ticker::kInterval);
    }

    void check(double deadline) {
        auto hud = ProgressHUD::shared_view();
        const bool late = Clock::now_seconds() > deadline;
        if (!box_color) {
            if (hud->presentation_alpha() < 1 && !late)
                return;
            hud_alpha = hud->presentation_alpha();
            const Rect box = hud->box_rect();
            box_color = host_.color_at({box.min_x() + 4, box.mid_y()});
            // Everything comes to rest before the run ends, so no animation outlives the test.
            RunLoop::main().cancel_timer(busy_timer_);
            ProgressHUD::dismiss();
            return;
        }
        if (Animation::running_count() > 0 && Clock::now_seconds() < deadline + 3)
            return;
        RunLoop::main().cancel_timer(check_timer_);
        RunLoop::main().quit();
    }

    WindowHost& host_;
    std::shared_ptr<Window> window_;
    TimerId busy_timer_ = 0;
    TimerId check_timer_ = 0;
};

// SDL's offscreen driver needs no display. With software rendering throughout it loads no GL
// library, whose allocations LeakSanitizer cannot follow once it is unloaded.
void use_offscreen_driver() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
}

TEST(WindowHostTest, AProgressHUDMessageReachesTheScreenWhileOtherAnimationsStart) {
    use_offscreen_driver();
    WindowHost host({});
    std::string reason;
    if (!host.open(&reason)) {
        SDL_ResetHints();
        GTEST_SKIP() << "no offscreen SDL driver: " << reason;
    }
    auto screen = std::make_shared<HudScreen>(host);
    std::ostringstream err;
    EXPECT_EQ(host.run(screen, err), 0) << err.str();
    SDL_ResetHints();

    EXPECT_EQ(screen->hud_alpha, 1);
    // The box's black at 0.8 over white.
    ASSERT_TRUE(screen->box_color);
    EXPECT_NEAR(screen->box_color->r, 0.2, 0.02);
    EXPECT_NEAR(screen->box_color->g, 0.2, 0.02);
}

// A white screen with a red square in its middle; once running it makes the window wide and
// short, as a window manager may, and reads back what the window shows.
class SquareScreen : public ApplicationDelegate {
public:
    explicit SquareScreen(WindowHost& host) : host_(host) {}

    std::unique_ptr<ImageSurface> shot;

    bool did_finish_launching(Application&) override {
        window_ = View::make<Window>(Screen::bounds());
        window_->set_background_color(Color::white());
        auto root = ViewController::make();
        root->view()->set_background_color(Color::white());
        const Point middle = Screen::bounds().center();
        auto square = View::make(Rect(middle.x - 50, middle.y - 50, 100, 100));
        square->set_background_color(Color::red());
        root->view()->add_subview(square);
        window_->set_root_view_controller(root);
        window_->make_key_and_visible();
        RunLoop::main().add_timer(0.02, [this] { resize(); });
        return true;
    }

private:
    void resize() {
        // The host's window is the only one SDL has.
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 64 && !window; ++id)
            window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr);
        SDL_SetWindowSize(window, 800, 400);
        RunLoop::main().add_timer(0.05, [this] {
            shot = host_.capture();
            RunLoop::main().quit();
        });
    }

    WindowHost& host_;
    std::shared_ptr<Window> window_;
};

TEST(WindowHostTest, AResizedWindowShowsTheScreenLetterboxedWithItsProportions) {
    use_offscreen_driver();
    HostOptions options;
    options.scale = 1;
    WindowHost host(options);
    std::string reason;
    if (!host.open(&reason)) {
        SDL_ResetHints();
        GTEST_SKIP() << "no offscreen SDL driver: " << reason;
    }
    auto screen = std::make_shared<SquareScreen>(host);
    std::ostringstream err;
    EXPECT_EQ(host.run(screen, err), 0) << err.str();
    SDL_ResetHints();

    ASSERT_TRUE(screen->shot);
    ASSERT_EQ(screen->shot->pixel_width(), 800);
    ASSERT_EQ(screen->shot->pixel_height(), 400);
    // 375 x 667 points in 400 pixels of height: 224.9 pixels wide, bars of 287.6 each side.
    EXPECT_EQ(screen->shot->pixel(100, 200), Color::black());
    EXPECT_EQ(screen->shot->pixel(700, 200), Color::black());
    EXPECT_EQ(screen->shot->pixel(300, 20), Color::white());
    // The square stays square: as many red pixels across its middle as down.
    auto red_run = [&](int x, int y, int dx, int dy) {
        int count = 0;
        for (; x >= 0 && y >= 0 && x < 800 && y < 400; x += dx, y += dy)
            count += screen->shot->pixel(x, y).r > 0.9 && screen->shot->pixel(x, y).g < 0.1;
        return count;
    };
    const int across = red_run(0, 200, 1, 0);
    const int down = red_run(400, 0, 0, 1);
    EXPECT_NEAR(across, 60, 2);
    EXPECT_NEAR(across, down, 1);
}

TEST(WindowHostTest, MouseAndTextReachTheApplicationAndClosingEndsTheRun) {
    use_offscreen_driver();
    WindowHost host({});
    std::string reason;
    if (!host.open(&reason)) {
        SDL_ResetHints();
        GTEST_SKIP() << "no offscreen SDL driver: " << reason;
    }
    auto person = std::make_shared<ScriptedPerson>();
    std::ostringstream err;
    EXPECT_EQ(host.run(person, err), 0) << err.str();
    SDL_ResetHints();

    EXPECT_EQ(person->taps, 1);
    EXPECT_EQ(person->field->text(), "灵犀");
    EXPECT_EQ(person->events, (std::vector<std::string>{"launch", "terminate"}));
    EXPECT_EQ(Application::shared()->key_window(), nullptr);
}

// A blank screen that holds the network activity indicator for a while, noting the window's
// pointer before, during and after.
class BusyScreen : public ApplicationDelegate {
public:
    explicit BusyScreen(WindowHost& host) : host_(host) {}

    std::vector<SDL_SystemCursor> pointers;

    bool did_finish_launching(Application&) override {
        window_ = View::make<Window>(Screen::bounds());
        window_->set_root_view_controller(ViewController::make());
        window_->make_key_and_visible();
        // Each step comes a turn of the loop, and so a frame, after the one before.
        RunLoop::main().add_timer(0.02, [this] {
            pointers.push_back(host_.pointer_shape());
            activity_ = NetworkActivityIndicator::begin();
            RunLoop::main().add_timer(0.05, [this] {
                pointers.push_back(host_.pointer_shape());
                activity_.reset();
                RunLoop::main().add_timer(0.05, [this] {
                    pointers.push_back(host_.pointer_shape());
                    RunLoop::main().quit();
                });
            });
        });
        return true;
    }

private:
    WindowHost& host_;
    std::shared_ptr<Window> window_;
    std::optional<NetworkActivityIndicator::Activity> activity_;
};

TEST(WindowHostTest, ThePointerIsTheBusyArrowWhileTheNetworkIndicatorIsOn) {
    use_offscreen_driver();
    WindowHost host({});
    std::string reason;
    if (!host.open(&reason)) {
        SDL_ResetHints();
        GTEST_SKIP() << "no offscreen SDL driver: " << reason;
    }
    auto screen = std::make_shared<BusyScreen>(host);
    std::ostringstream err;
    EXPECT_EQ(host.run(screen, err), 0) << err.str();
    SDL_ResetHints();
    EXPECT_EQ(screen->pointers,
              (std::vector<SDL_SystemCursor>{SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAITARROW,
                                             SDL_SYSTEM_CURSOR_ARROW}));
}

// A blank screen that, at a chosen moment, interrupts its own process or has its window closed.
class InterruptedScreen : public ApplicationDelegate {
public:
    enum class Moment { WhileLaunching, AfterLaunch };

    InterruptedScreen(Moment moment, std::function<void()> interrupt)
        : moment_(moment), interrupt_(std::move(interrupt)) {}

    bool did_finish_launching(Application&) override {
        window_ = View::make<Window>(Screen::bounds());
        window_->set_root_view_controller(ViewController::make());
        window_->make_key_and_visible();
        if (moment_ == Moment::WhileLaunching)
            interrupt_();
        else
            RunLoop::main().add_timer(0.2, interrupt_);
        return true;
    }

private:
    Moment moment_;
    std::function<void()> interrupt_;
    std::shared_ptr<Window> window_;
};

class WindowHostStopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(::mkdtemp(folder_), nullptr);
        // Long enough to tell a stopped wait from one that ran out; the screenshot after it
        // shows whether the script went on.
        std::ofstream(script()) << "wait 8\nscreenshot " << after() << "\n";
    }
    void TearDown() override {
        SDL_ResetHints();
        std::filesystem::remove_all(folder_);
    }

    std::string script() const { return std::string(folder_) + "/wait.txt"; }
    std::string after() const { return std::string(folder_) + "/after.png"; }

    // Runs the screen in a window, with the wait script or without; false when there is no
    // offscreen driver to open the window with.
    bool run(const std::shared_ptr<InterruptedScreen>& screen,
             bool with_script,
             int* status,
             std::ostream* out = nullptr) {
        use_offscreen_driver();
        HostOptions options;
        options.window = true;
        if (with_script)
            options.script_path = script();
        WindowHost host(options);
        std::string reason;
        if (!host.open(&reason))
            return false;
        *status = host.run(screen, out ? *out : err);
        return true;
    }

    char folder_[40] = "/tmp/lingxi-window-host-XXXXXX";
    std::ostringstream err;
};

TEST_F(WindowHostStopTest, AnInterruptEndsTheRunAndAWaitingScriptFromTheFirstMoment) {
    // The run takes only signals the process was not started ignoring (StopSignalsTest): this
    // one starts from their default handling, whatever the test program inherited. The signals
    // are noted from before the window opens, as lingxi's main notes them.
    const test::SignalHandlingScope interrupt(SIGINT, SIG_DFL);
    const test::SignalHandlingScope terminate(SIGTERM, SIG_DFL);
    using Moment = InterruptedScreen::Moment;
    struct Case {
        int signal;
        bool with_script;
        Moment moment;
    };
    for (const Case& c :
         {Case{SIGINT, true, Moment::AfterLaunch}, Case{SIGTERM, true, Moment::AfterLaunch},
          Case{SIGINT, false, Moment::AfterLaunch}, Case{SIGINT, true, Moment::WhileLaunching},
          Case{SIGTERM, true, Moment::WhileLaunching}}) {
        SCOPED_TRACE(std::to_string(c.signal) + (c.with_script ? " with a script" : "") +
                     (c.moment == Moment::WhileLaunching ? " while launching" : ""));
        err.str("");
        const StopSignals stop;
        int status = 0;
        auto screen = std::make_shared<InterruptedScreen>(
            c.moment, [signal = c.signal] { std::raise(signal); });
        if (!run(screen, c.with_script, &status))
            GTEST_SKIP() << "no offscreen SDL driver";
        EXPECT_EQ(status, 128 + c.signal);
        EXPECT_NE(err.str().find("lingxi: interrupted"), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(after()));
        SDL_ResetHints();
    }
    // Afterwards the process's own handling of the signals is back.
    EXPECT_EQ(test::SignalHandlingScope::handler_of(SIGINT), SIG_DFL);
    EXPECT_EQ(test::SignalHandlingScope::handler_of(SIGTERM), SIG_DFL);
}

// Keeps what is written and notes when the interrupt's report came: the run writes it as its
// loop ends, before the window and the application are taken down, which a busy machine may take
// its time over.
class ReportClock : public std::streambuf {
public:
    const std::string& text() const { return text_; }
    std::optional<std::chrono::steady_clock::time_point> reported() const { return reported_; }

protected:
    int overflow(int c) override {
        if (c != traits_type::eof())
            note(std::string(1, static_cast<char>(c)));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        note(std::string(s, static_cast<size_t>(n)));
        return n;
    }

private:
    void note(const std::string& more) {
        text_ += more;
        if (!reported_ && text_.find("lingxi: interrupted") != std::string::npos)
            reported_ = std::chrono::steady_clock::now();
    }

    std::string text_;
    std::optional<std::chrono::steady_clock::time_point> reported_;
};

// A person's window waits for input up to a second at a time when nothing else is due. Ctrl+C
// from the terminal lands while it waits, on whichever thread the kernel picks; the run must not
// wait that second out before it looks.
TEST_F(WindowHostStopTest, AnInterruptEndsAnIdleWindowWithoutWaitingOutItsWait) {
    const test::SignalHandlingScope interrupt(SIGINT, SIG_DFL);
    const StopSignals stop;
    std::thread sender;
    std::chrono::steady_clock::time_point sent;
    // Sent from another thread once the window is idle, so it lands in the wait that follows.
    auto screen = std::make_shared<InterruptedScreen>(InterruptedScreen::Moment::AfterLaunch, [&] {
        sender = std::thread([&] {
            sent = std::chrono::steady_clock::now();
            ::kill(::getpid(), SIGINT);
        });
    });
    int status = 0;
    ReportClock report;
    std::ostream out(&report);
    const bool ran = run(screen, /*with_script=*/false, &status, &out);
    if (sender.joinable())
        sender.join();
    if (!ran)
        GTEST_SKIP() << "no offscreen SDL driver";
    EXPECT_EQ(status, 128 + SIGINT);
    EXPECT_NE(report.text().find("lingxi: interrupted (SIGINT)"), std::string::npos)
        << report.text();
    // Waking the wait takes a few milliseconds, however busy the machine; a run that looked
    // only after its wait ran out reported most of a second after the signal.
    ASSERT_TRUE(report.reported());
    EXPECT_LT(std::chrono::duration<double>(*report.reported() - sent).count(), 0.5);
}

TEST_F(WindowHostStopTest, ClosingTheWindowEndsARunningScript) {
    // A close during a wait with more to come, and during the last command.
    for (const std::string& rest : {"screenshot " + after() + "\n", std::string()}) {
        std::ofstream(script()) << "wait 8\n" << rest;
        err.str("");
        int status = 0;
        auto screen =
            std::make_shared<InterruptedScreen>(InterruptedScreen::Moment::AfterLaunch, [] {
                SDL_Event close{};
                close.type = SDL_QUIT;
                SDL_PushEvent(&close);
            });
        if (!run(screen, /*with_script=*/true, &status))
            GTEST_SKIP() << "no offscreen SDL driver";
        // The script did not run to its end, so it did not pass.
        EXPECT_EQ(status, 1) << rest;
        EXPECT_NE(err.str().find("the window was closed"), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(after()));
        SDL_ResetHints();
    }
}

}  // namespace
}  // namespace lx

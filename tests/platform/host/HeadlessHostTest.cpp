#include "platform/host/HeadlessHost.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/HttpClient.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/host/Driver.h"
#include "platform/host/StopSignals.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebPage.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/widgets/RemoteImageCache.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/SignalHandlingScope.h"
#include "tests/support/SilentListener.h"

namespace lx::test {
namespace {

// A bound on real-time waits that only a broken host reaches.
constexpr double kGenerousSeconds = 30;

// A first screen with a button that pushes a second, a text field, and a label that changes
// three seconds after launch.
class FirstScreen : public ViewController {
protected:
    void view_did_load() override {
        set_title("首页");
        auto open = View::make<Button>(Rect(20, 100, 120, 44));
        open->set_title("进入");
        open->set_title_color(Color::black());
        open->add_action(ControlEventTouchUpInside, [this](Control&) {
            auto second = ViewController::make();
            second->set_title("第二页");
            navigation_controller()->push(second, true);
        });
        view()->add_subview(open);
        auto field = View::make<TextField>(Rect(20, 160, 200, 30));
        field->set_placeholder("昵称");
        view()->add_subview(field);
        auto status = View::make<Label>(Rect(20, 200, 200, 30));
        status->set_text("计时中");
        view()->add_subview(status);
        RunLoop::main().add_timer(3, [status] { status->set_text("计时结束"); });
    }
};

// A list whose rows come from work on the global queue that takes a while, as a data load
// does: it ends only after the host has turned its main loop once launched, so the host must
// wait for it. The table makes its cells only when it lays out.
class SlowListScreen : public ViewController, public TableViewDataSource {
protected:
    void view_did_load() override {
        table_ = View::make<TableView>(view()->bounds());
        table_->set_data_source(std::weak_ptr<TableViewDataSource>(
            std::static_pointer_cast<SlowListScreen>(shared_from_this())));
        view()->add_subview(table_);
        std::weak_ptr<SlowListScreen> weak =
            std::static_pointer_cast<SlowListScreen>(shared_from_this());
        auto gate = std::make_shared<Semaphore>();
        main_async([gate] { gate->signal(); });
        DispatchQueue::global()->async([weak, gate] {
            if (!gate->wait_for(kGenerousSeconds))
                return;
            main_async([weak] {
                if (auto screen = weak.lock()) {
                    screen->rows_ = {"第一行", "第二行"};
                    screen->table_->reload_data();
                }
            });
        });
    }

    int number_of_rows_in_section(TableView&, int) override {
        return static_cast<int>(rows_.size());
    }
    std::shared_ptr<TableViewCell> cell_for_row_at(TableView& table,
                                                   const IndexPath& path) override {
        auto cell = table.dequeue_reusable_cell("Row");
        if (!cell)
            cell = View::make<TableViewCell>(TableViewCellStyle::Default, "Row");
        cell->text_label()->set_text(rows_[path.row]);
        return cell;
    }

private:
    std::shared_ptr<TableView> table_;
    std::vector<std::string> rows_;
};

// A list whose one row, once it is made (in layout), loads what it shows on the global queue, as
// a section header that starts its comments load does.
class LoadOnLayoutScreen : public ViewController, public TableViewDataSource {
protected:
    void view_did_load() override {
        auto table = View::make<TableView>(view()->bounds());
        table->set_data_source(std::weak_ptr<TableViewDataSource>(
            std::static_pointer_cast<LoadOnLayoutScreen>(shared_from_this())));
        view()->add_subview(table);
    }

    int number_of_rows_in_section(TableView&, int) override { return 1; }
    std::shared_ptr<TableViewCell> cell_for_row_at(TableView&, const IndexPath&) override {
        auto cell = View::make<TableViewCell>(TableViewCellStyle::Default, "Row");
        std::weak_ptr<TableViewCell> weak = cell;
        DispatchQueue::global()->async([weak] {
            main_async([weak] {
                if (auto row = weak.lock())
                    row->text_label()->set_text("已加载");
            });
        });
        return cell;
    }
};

// A button whose work takes a second of real time, as a request on a busy machine does; its
// reply starts a one-second timer on the clock, as a toast before the next screen does.
class SlowReplyScreen : public ViewController {
protected:
    void view_did_load() override {
        auto start = View::make<Button>(Rect(20, 100, 120, 44));
        start->set_title("开始");
        start->set_title_color(Color::black());
        auto status = View::make<Label>(Rect(20, 200, 200, 30));
        status->set_text("等待中");
        start->add_action(ControlEventTouchUpInside, [status](Control&) {
            DispatchQueue::global()->async([status] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                main_async([status] {
                    RunLoop::main().add_timer(1, [status] { status->set_text("完成"); });
                });
            });
        });
        view()->add_subview(start);
        view()->add_subview(status);
    }
};

// Asks a host for a page as it loads; the label says how the request ended.
class FetchingScreen : public ViewController {
public:
    explicit FetchingScreen(std::string url) : url_(std::move(url)) {}

protected:
    void view_did_load() override {
        auto status = View::make<Label>(Rect(20, 200, 200, 30));
        status->set_text("等待中");
        view()->add_subview(status);
        DispatchQueue::blocking()->async([url = url_, status] {
            HttpOptions options;
            options.timeout = std::chrono::seconds(20);
            const bool answered = HttpClient::get(url, options).ok();
            main_async([status, answered] { status->set_text(answered ? "已回复" : "未回复"); });
        });
    }

private:
    std::string url_;
};

// A button that asks a host for a page and slides a panel in over a while; the label says how
// the request ended.
class RequestOnTapScreen : public ViewController {
public:
    RequestOnTapScreen(std::string url, std::chrono::milliseconds timeout, double slide_seconds)
        : url_(std::move(url)), timeout_(timeout), slide_seconds_(slide_seconds) {}

protected:
    void view_did_load() override {
        auto start = View::make<Button>(Rect(20, 100, 120, 44));
        start->set_title("开始");
        start->set_title_color(Color::black());
        auto status = View::make<Label>(Rect(20, 200, 200, 30));
        status->set_text("等待中");
        auto panel = View::make<View>(Rect(0, 600, 375, 60));
        start->add_action(
            ControlEventTouchUpInside,
            [url = url_, timeout = timeout_, slide = slide_seconds_, status, panel](Control&) {
                DispatchQueue::blocking()->async([url, timeout, status] {
                    HttpOptions options;
                    options.timeout = timeout;
                    const bool answered = HttpClient::get(url, options).ok();
                    main_async(
                        [status, answered] { status->set_text(answered ? "已回复" : "未回复"); });
                });
                Animation::animate(slide, [panel] { panel->set_frame({0, 300, 375, 60}); });
            });
        view()->add_subview(start);
        view()->add_subview(status);
        view()->add_subview(panel);
    }

private:
    std::string url_;
    std::chrono::milliseconds timeout_;
    double slide_seconds_;
};

// A web page of one picture, served by a host, taller than the screen and past the page's
// budget of pictures it keeps undrawn, as a guide's long picture is.
class TallPictureScreen : public ViewController {
public:
    explicit TallPictureScreen(std::string base_url) : base_url_(std::move(base_url)) {}

protected:
    void view_did_load() override {
        auto page = View::make<WebView>(view()->bounds());
        page->load_html_string(R"(<body style="margin:0"><img src="/tall.png"></body>)", base_url_);
        view()->add_subview(page);
    }

private:
    std::string base_url_;
};

// A square that a pinch zooms: its label tells what the recogniser saw, phase by phase, and
// the scale it ended at, and the time the pinch took on the clock. Nothing outside it pinches.
class PinchScreen : public ViewController {
protected:
    void view_did_load() override {
        auto square = View::make(Rect(50, 100, 200, 200));
        square->set_background_color(Color::rgb(0.9, 0.9, 0.9));
        auto label = View::make<Label>(Rect(20, 400, 335, 30));
        label->set_text("未缩放");
        // The recogniser calls a copy of its action: what it sees lives beside it.
        struct Seen {
            std::string phases;
            double began = 0;
        };
        square->add_gesture_recognizer(std::make_shared<PinchGestureRecognizer>(
            [label, seen = std::make_shared<Seen>()](GestureRecognizer& g) {
                auto& pinch = static_cast<PinchGestureRecognizer&>(g);
                if (pinch.state() == GestureState::Began) {
                    seen->phases = "B";
                    seen->began = Clock::now_seconds();
                } else if (pinch.state() == GestureState::Changed && !seen->phases.empty() &&
                           seen->phases.back() != 'C') {
                    seen->phases += "C";
                } else if (pinch.state() == GestureState::Ended) {
                    char text[64];
                    std::snprintf(text, sizeof text, "%sE %.2f %.1fs", seen->phases.c_str(),
                                  pinch.scale(), Clock::now_seconds() - seen->began);
                    label->set_text(text);
                }
            }));
        view()->add_subview(square);
        view()->add_subview(label);
    }
};

class TestDelegate : public ApplicationDelegate {
public:
    explicit TestDelegate(bool make_window = true) : make_window_(make_window) {}
    explicit TestDelegate(std::shared_ptr<ViewController> root)
        : make_window_(true), root_(std::move(root)) {}

    bool did_finish_launching(Application&) override {
        if (!make_window_)
            return true;
        window_ = View::make<Window>(Screen::bounds());
        window_->set_background_color(Color::white());
        window_->set_root_view_controller(root_ ? root_
                                                : ViewController::make<NavigationController>(
                                                      ViewController::make<FirstScreen>()));
        window_->make_key_and_visible();
        return true;
    }

private:
    bool make_window_;
    std::shared_ptr<ViewController> root_;
    std::shared_ptr<Window> window_;
};

// The first screen, with the process interrupted at a chosen moment: as it launches, or at a
// clock time after launch.
class InterruptingDelegate : public TestDelegate {
public:
    InterruptingDelegate(int signal, std::optional<double> after_seconds)
        : signal_(signal), after_seconds_(after_seconds) {}

    bool did_finish_launching(Application& application) override {
        const bool launched = TestDelegate::did_finish_launching(application);
        if (!after_seconds_)
            std::raise(signal_);
        else
            RunLoop::main().add_timer(*after_seconds_, [signal = signal_] { std::raise(signal); });
        return launched;
    }

private:
    int signal_;
    std::optional<double> after_seconds_;
};

class HeadlessHostTest : public AppHomeTest {
protected:
    std::string path(const std::string& name) const { return (home() / name).string(); }

    std::string write_script(const std::string& text) {
        std::ofstream(path("script.txt")) << text;
        return path("script.txt");
    }

    int run(HostOptions options) {
        HeadlessHost host(options);
        std::string error;
        EXPECT_TRUE(host.launch(std::make_shared<TestDelegate>(), &error)) << error;
        return host.run(out, err);
    }

    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(HeadlessHostTest, AScriptTapsByTextWaitsTypesAndWritesFiles) {
    HostOptions options;
    options.script_path = write_script(
        "# the first screen, then the second\n"
        "expect \"计时中\"\n"
        "tap 昵称\n"
        "type \"小明\"\n"
        "expect 小明\n"
        "wait 3\n"
        "expect \"计时结束\"\n"
        "expect-pixel 300 600 255 255 255\n"
        "screenshot " +
        path("first.png") +
        "\n"
        "tap \"进入\"\n"
        "expect \"第二页\"\n"
        "dump \"" +
        path("tree.txt") + "\"\n");
    EXPECT_EQ(run(options), 0) << err.str();
    EXPECT_EQ(err.str(), "");

    auto image = Image::from_file(path("first.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel_width(), 750);
    EXPECT_EQ(image->pixel_height(), 1334);
    std::ifstream tree(path("tree.txt"));
    std::string text((std::istreambuf_iterator<char>(tree)), {});
    EXPECT_NE(text.find("\"第二页\""), std::string::npos) << text;
    EXPECT_NE(text.find("Window (0, 0, 375, 667)"), std::string::npos) << text;
}

TEST_F(HeadlessHostTest, StartUpWaitsForBackgroundWorkAndTheTreeShowsTheCellsItBrought) {
    HostOptions options;
    options.dump_tree_path = path("tree.txt");
    HeadlessHost host(options);
    std::string error;
    ASSERT_TRUE(
        host.launch(std::make_shared<TestDelegate>(ViewController::make<SlowListScreen>()), &error))
        << error;
    EXPECT_EQ(host.run(out, err), 0) << err.str();
    std::ifstream tree(path("tree.txt"));
    std::string text((std::istreambuf_iterator<char>(tree)), {});
    EXPECT_NE(text.find("\"第二行\""), std::string::npos) << text;
}

// Time passes as on a shown window: each frame lays the window out, so work that layout starts
// runs within the wait.
TEST_F(HeadlessHostTest, WaitingLaysTheWindowOutAtEachFrame) {
    HostOptions options;
    options.script_path = write_script("expect \"已加载\"\n");
    HeadlessHost host(options);
    std::string error;
    ASSERT_TRUE(host.launch(
        std::make_shared<TestDelegate>(ViewController::make<LoadOnLayoutScreen>()), &error))
        << error;
    EXPECT_EQ(host.run(out, err), 0) << err.str();
}

// The clock stands still while work runs: what follows a reply happens at the same clock time
// on every run, however long the reply took.
TEST_F(HeadlessHostTest, AReplysTimerFallsDueAtTheSameClockTimeHoweverLongTheReplyTook) {
    HostOptions options;
    options.script_path = write_script(
        "tap \"开始\"\n"
        "wait 1.5\n"
        "expect \"完成\"\n");
    HeadlessHost host(options);
    std::string error;
    ASSERT_TRUE(host.launch(std::make_shared<TestDelegate>(ViewController::make<SlowReplyScreen>()),
                            &error))
        << error;
    EXPECT_EQ(host.run(out, err), 0) << err.str();
}

TEST_F(HeadlessHostTest, ARequestToAHostThatNeverAnswersHoldsNoFrame) {
    SilentListener silent;
    HeadlessHost host({});
    std::string error;
    ASSERT_TRUE(host.launch(
        std::make_shared<TestDelegate>(std::make_shared<FetchingScreen>(silent.url())), &error))
        << error;
    ASSERT_TRUE(silent.wait_for_connections(1, kGenerousSeconds));
    // Start-up and a second more went by without waiting out the request's time-out.
    host.pass_time(1);
    EXPECT_NE(host.driver().dump_tree().find("\"等待中\""), std::string::npos);
    // The request ends when the host hangs up; its reply lands in a later frame.
    silent.hang_up();
    host.pass_time(Driver::kFrame);
    EXPECT_TRUE(RunLoop::main().run_until(
        [&] { return host.driver().dump_tree().find("\"未回复\"") != std::string::npos; },
        kGenerousSeconds));
}

TEST_F(HeadlessHostTest, AReplyOnTheNetworkLandsWithinTheWaitItWouldInAWindow) {
    FixtureServer server;
    server.serve_slow("/page", "ok", std::chrono::milliseconds(2500));
    HostOptions options;
    // Start-up's second and three more: the reply comes after two and a half seconds.
    options.script_path = write_script("wait 3\nexpect \"已回复\"\n");
    HeadlessHost host(options);
    std::string error;
    ASSERT_TRUE(host.launch(
        std::make_shared<TestDelegate>(std::make_shared<FetchingScreen>(server.url("/page"))),
        &error))
        << error;
    EXPECT_EQ(host.run(out, err), 0) << err.str();
}

// Every command that moves the clock keeps pace with the network, not only `wait`: the
// animations a tap starts and a drag's frames last as long as in a window.
TEST_F(HeadlessHostTest, EveryWayTheClockMovesKeepsPaceWithTheNetwork) {
    FixtureServer server;
    server.serve_slow("/page", "ok", std::chrono::milliseconds(2500));
    SilentListener silent;
    struct Case {
        std::string url;
        std::chrono::milliseconds timeout;
        double slide_seconds;
        std::string script;
    };
    const Case cases[] = {
        // The slide's two seconds and the wait's one: the reply after two and a half is in.
        {server.url("/page"), std::chrono::seconds(20), 2,
         "tap \"开始\"\nwait 1\nexpect \"已回复\"\n"},
        // The request gives up after a second, within the drag's two.
        {silent.url(), std::chrono::seconds(1), 0,
         "tap \"开始\"\ndrag 187 300 187 320 2\nexpect \"未回复\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        err.str("");
        HostOptions options;
        options.script_path = write_script(c.script);
        HeadlessHost host(options);
        std::string error;
        ASSERT_TRUE(host.launch(std::make_shared<TestDelegate>(std::make_shared<RequestOnTapScreen>(
                                    c.url, c.timeout, c.slide_seconds)),
                                &error))
            << error;
        EXPECT_EQ(host.run(out, err), 0) << err.str();
    }
}

TEST_F(HeadlessHostTest, ASignalEndsLaunchStartUpOrAScriptAtTheNextFrame) {
    // As lingxi's main does, the signals are noted from before the host starts.
    const SignalHandlingScope interrupt(SIGINT, SIG_DFL);
    const SignalHandlingScope terminate(SIGTERM, SIG_DFL);
    struct Case {
        int signal;
        std::optional<double> after_seconds;
        bool first_screen_written;
    };
    const Case cases[] = {
        {SIGINT, std::nullopt, false},
        {SIGTERM, 0.3, false},
        // Two seconds in, the script's long wait has begun.
        {SIGINT, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after_seconds.value_or(-1));
        err.str("");
        std::filesystem::remove(path("first.png"));
        const StopSignals stop;
        HostOptions options;
        options.screenshot_path = path("first.png");
        options.script_path = write_script("wait 60\nscreenshot " + path("after.png") + "\n");
        {
            HeadlessHost host(options);
            std::string error;
            ASSERT_TRUE(host.launch(
                std::make_shared<InterruptingDelegate>(c.signal, c.after_seconds), &error))
                << error;
            EXPECT_EQ(host.run(out, err), 128 + c.signal);
            EXPECT_LT(Clock::now_seconds(), 60);
        }
        EXPECT_NE(err.str().find("lingxi: interrupted"), std::string::npos) << err.str();
        EXPECT_EQ(std::filesystem::exists(path("first.png")), c.first_screen_written);
        EXPECT_FALSE(std::filesystem::exists(path("after.png")));
    }
}

TEST_F(HeadlessHostTest, TimingStartUpWaitsForTheListDrawsOnceAndPrintsTheTime) {
    HostOptions options;
    options.time_start_up = true;
    HeadlessHost host(options);
    std::string error;
    ASSERT_TRUE(
        host.launch(std::make_shared<TestDelegate>(ViewController::make<SlowListScreen>()), &error))
        << error;
    // The list the launch built in the background is in before the frame.
    EXPECT_NE(host.driver().dump_tree().find("\"第二行\""), std::string::npos);
    EXPECT_EQ(host.run(out, err), 0) << err.str();
    double ms = -1;
    EXPECT_EQ(
        std::sscanf(out.str().c_str(), "lingxi: first frame %lf ms after start-up began", &ms), 1)
        << out.str();
    EXPECT_GT(ms, 0);
    EXPECT_FALSE(std::filesystem::exists(HeadlessHost::kDefaultScreenshot));
}

TEST_F(HeadlessHostTest, AFailingCommandStopsTheScriptWithItsLineAndExitsNonZero) {
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"expect \"进入\"\nexpect \"不存在\"\ntap \"进入\"\n",
         "line 2: expect \"不存在\": no visible view shows this text"},
        {"tap \"不存在\"\n", "line 1: tap \"不存在\": no visible view shows this text"},
        // The timer has not fired yet: start-up lasts a second, the label changes at three.
        {"expect 计时结束\n", "line 1: expect \"计时结束\": no visible view shows this text"},
        {"type \"你好\"\n", "line 1: type \"你好\": no text field has the keyboard"},
        {"screenshot /nonexistent/folder/x.png\n",
         "line 1: screenshot: cannot write /nonexistent/folder/x.png"},
        {"expect-pixel 300 600 0 0 0 8\n",
         "line 1: expect-pixel 300 600: the screen shows 255 255 255, not 0 0 0"},
        {"expect-pixel 400 10 0 0 0\n",
         "line 1: expect-pixel 400 10: the point is outside the window"},
        {"tap\n", "line 1: expected tap \"text\""},
    };
    for (const auto& c : cases) {
        err.str("");
        HostOptions options;
        options.script_path = write_script(c.script);
        EXPECT_EQ(run(options), 1) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // A failed check shows the view tree, so the author sees what was on screen.
    EXPECT_EQ(err.str().find("The window's views"), std::string::npos);
    err.str("");
    HostOptions options;
    options.script_path = write_script("expect \"不存在\"\n");
    run(options);
    EXPECT_NE(err.str().find("Button (20, 100, 120, 44) \"进入\""), std::string::npos) << err.str();

    options.script_path = path("missing.txt");
    EXPECT_EQ(run(options), 1);
}

TEST_F(HeadlessHostTest, WithoutRequestsItWritesTheFirstScreenToTheCurrentFolder) {
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(home());
    int code = run({});
    std::filesystem::current_path(previous);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(out.str(), "lingxi: wrote the first screen to lingxi-screen.png\n");
    EXPECT_TRUE(Image::from_file(path("lingxi-screen.png")));

    out.str("");
    HostOptions options;
    options.screenshot_path = path("shot.png");
    options.dump_tree_path = path("tree.txt");
    options.device = "phone-small";
    options.scale = 1;
    EXPECT_EQ(run(options), 0);
    // Each file asked for is named as it is written.
    EXPECT_EQ(out.str(), "lingxi: wrote the first screen to " + path("shot.png") +
                             "\nlingxi: wrote the view tree to " + path("tree.txt") + "\n");
    auto image = Image::from_file(path("shot.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel_width(), 320);
    EXPECT_TRUE(std::filesystem::exists(path("tree.txt")));
}

TEST_F(HeadlessHostTest, AnApplicationWithoutAWindowFailsToLaunchAndTheHostPutsThingsBack) {
    auto clock = Clock::current();
    auto application = Application::shared();
    {
        HeadlessHost host({});
        EXPECT_NE(Clock::current(), clock);
        std::string error;
        EXPECT_FALSE(host.launch(std::make_shared<TestDelegate>(false), &error));
        EXPECT_EQ(error, "the application made no key window");
    }
    EXPECT_EQ(Clock::current(), clock);
    EXPECT_EQ(Device::current().name(), "phone");
}

// A screenshot shows what a window would: a picture that landed before it shows in it, though
// no frame had drawn it yet.
TEST_F(HeadlessHostTest, APictureThatLandedShowsInTheFirstScreenshot) {
    RemoteImageCache::shared().clear_memory();
    const Size tall{375, 6000};  // 9 MB of pixels, past the 8 MiB a page keeps undrawn
    ASSERT_GT(tall.width * tall.height * 4, WebPage::kPicturesBytes);
    ImageSurface picture(tall, 1);
    picture.painter().fill_rect(Rect({}, tall), Color::rgb(1, 0, 0));
    ASSERT_TRUE(picture.write_png(path("tall.png")));
    FixtureServer server;
    server.serve("/tall.png", FileSystem::read_file(path("tall.png"), 1 << 20).value_or(""), 200,
                 "image/png");

    HostOptions options;
    options.script_path = write_script("expect-pixel 100 300 255 0 0\n");
    HeadlessHost host(options);
    std::string error;
    ASSERT_TRUE(host.launch(std::make_shared<TestDelegate>(
                                ViewController::make<TallPictureScreen>(server.url("/a.html"))),
                            &error))
        << error;
    ASSERT_EQ(server.request_count("/tall.png"), 1);
    EXPECT_EQ(host.run(out, err), 0) << err.str();
}

// A script pinches as two fingers would, over its time on the host's clock: the recogniser
// under the point begins, changes and ends at the scale asked for. A pinch where nothing takes
// one fails the script at its line.
TEST_F(HeadlessHostTest, AScriptPinchesAboutAPoint) {
    const std::pair<std::string, int> cases[] = {
        {"pinch 150 200 2.5 1\nexpect \"BCE 2.50 1.0s\"\npinch 60 110 0.5\n"
         "expect \"BCE 0.50 0.3s\"\n",
         0},
        {"pinch 150 200 2\npinch 300 500 2\n", 1},
    };
    for (const auto& [script, status] : cases) {
        err.str("");
        HostOptions options;
        options.script_path = write_script(script);
        HeadlessHost host(options);
        std::string error;
        ASSERT_TRUE(host.launch(std::make_shared<TestDelegate>(ViewController::make<PinchScreen>()),
                                &error))
            << error;
        EXPECT_EQ(host.run(out, err), status) << script << err.str();
        if (status != 0) {
            EXPECT_NE(err.str().find("line 2: pinch 300 500: no view there takes a pinch"),
                      std::string::npos)
                << err.str();
        }
    }
}

}  // namespace
}  // namespace lx::test

#include "platform/host/HeadlessHost.h"

#include <chrono>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/dispatch/DelayScheduler.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/HeapSettings.h"
#include "platform/foundation/NetworkTransfers.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/host/Driver.h"
#include "platform/host/Script.h"
#include "platform/host/ScriptRunner.h"
#include "platform/host/StopSignals.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace lx {

HeadlessHost::HeadlessHost(const HostOptions& options)
    : options_(options),
      clock_(std::make_shared<ManualClock>()),
      previous_clock_(Clock::current()),
      previous_device_(Device::current()),
      application_(std::make_shared<Application>()) {
    Clock::set_current(clock_);
    Device::set_current(
        Device::named(options_.device).value_or(Device::phone()).with_scale(options_.scale));
    Application::set_shared(application_);
}

HeadlessHost::~HeadlessHost() {
    if (driver_)
        driver_->settle();
    if (application_->is_launched())
        application_->terminate();
    if (window_)
        window_->set_root_view_controller(nullptr);
    driver_.reset();
    window_.reset();
    Application::set_shared(nullptr);
    application_.reset();
    // Whatever is still scheduled belongs to this host's time.
    RunLoop::main().cancel_all_timers();
    DelayScheduler::shared().discard_all();
    Clock::set_current(previous_clock_);
    Device::set_current(previous_device_);
}

bool HeadlessHost::launch(std::shared_ptr<ApplicationDelegate> delegate, std::string* error) {
    auto fail = [error](const char* reason) {
        if (error)
            *error = reason;
        return false;
    };
    application_->set_delegate(std::move(delegate));
    if (!application_->launch())
        return fail("the application did not finish launching");
    window_ = application_->key_window();
    if (!window_)
        return fail("the application made no key window");
    // The driver's waits, drags and settles pass this host's frames, as `wait` does.
    driver_ = std::make_unique<Driver>(window_, [this](double step) { pass_frame(step); });
    if (options_.time_start_up) {
        driver_->drain();
        await_background_work();
    } else {
        settle_start_up();
    }
    return true;
}

bool HeadlessHost::stopped() {
    return StopSignals::received() != 0;
}

void HeadlessHost::pass_time(double seconds) {
    driver_->drain();
    while (seconds > 1e-9 && !stopped()) {
        const double step = std::min(Driver::kFrame, seconds);
        pass_frame(step);
        seconds -= step;
    }
    driver_->drain();
    await_background_work();
}

void HeadlessHost::pass_frame(double step) {
    const auto frame_began = std::chrono::steady_clock::now();
    clock_->advance(step);
    // Runs what falls due and whatever other threads post meanwhile, then lays the window out
    // as a shown frame would (a table makes its rows and headers there).
    RunLoop::main().run_until(stopped, kRealWaitPerFrame);
    window_->layout_if_needed();
    // Work started in this frame (a decode, a list built) ends in it too, so the clock never
    // runs ahead of a slow machine: what follows it starts at the same clock time on every run,
    // however long it took in real time.
    await_background_work();
    keep_pace_with_the_network(frame_began, step);
}

void HeadlessHost::keep_pace_with_the_network(std::chrono::steady_clock::time_point frame_began,
                                              double step) {
    // A reply comes in real time. While a transfer is in flight the frame lasts at least its
    // step of real time, so a reply that would land within a window's wait lands within the
    // same wait here; it ends early once nothing is on the network any more.
    const auto frame_ends = frame_began + std::chrono::duration<double>(step);
    auto network_idle = [] { return !NetworkTransfers::any_in_flight(); };
    while (!network_idle() && !stopped()) {
        const std::chrono::duration<double> left = frame_ends - std::chrono::steady_clock::now();
        if (left.count() <= 0)
            return;
        RunLoop::main().run_until(network_idle, left.count());
    }
}

void HeadlessHost::await_background_work() {
    // Results posted back may start more work (a list built, then its images): go on until
    // no task computes across a drain of the main loop, or the time is up. A task waiting on
    // the network is not waited for: a host that never answers would hold every frame.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kBackgroundWaitSeconds);
    auto pools_settled = [](double timeout_seconds) {
        return ThreadPool::shared().wait_until_settled(timeout_seconds) &&
               ThreadPool::blocking().wait_until_settled(timeout_seconds);
    };
    while (std::chrono::steady_clock::now() < deadline && !stopped()) {
        const bool settled = pools_settled(kRealWaitPerFrame * 10);
        driver_->drain();
        window_->layout_if_needed();
        // What landed is drawn before more lands, as a window's next frame draws it; what the
        // drawing asks for (a picture a page let go of while it was away) is waited for in turn.
        draw_if_needed();
        if (settled && pools_settled(0))
            return;
    }
}

void HeadlessHost::settle_start_up() {
    driver_->settle();
    pass_time(kStartUpSeconds);
    driver_->settle();
}

ImageSurface& HeadlessHost::surface() {
    const Size size = window_->bounds().size;
    if (!surface_ || surface_->size() != size)
        surface_ = std::make_unique<ImageSurface>(size, options_.scale);
    return *surface_;
}

void HeadlessHost::draw_if_needed() {
    // Timing start-up draws one frame, the one it times.
    if (options_.time_start_up || !window_->needs_redraw())
        return;
    // A window draws the in-between pictures of an animation whole, for nobody here to see:
    // the host draws once the animation has ended, the whole window, as a window's frame after
    // the last does.
    if (Animation::running_count() > 0) {
        animated_since_last_draw_ = true;
        return;
    }
    window_->layout_if_needed();
    const Rect dirty = animated_since_last_draw_ ? window_->bounds() : window_->dirty_rect();
    animated_since_last_draw_ = false;
    window_->clear_needs_redraw();
    ViewRenderer::render_dirty_into(*window_, surface(), dirty);
    HeapSettings::give_back_what_was_freed();
}

ImageSurface& HeadlessHost::render_window() {
    window_->layout_if_needed();
    ViewRenderer::render_into(*window_, surface());
    return *surface_;
}

ImageSurface& HeadlessHost::render_screen() {
    // The screen as a window's next frame shows it: what landed since the last frame drawn,
    // and what that drawing asked for, once it has come.
    await_background_work();
    return render_window();
}

bool HeadlessHost::write_screenshot(const std::string& path) {
    return render_screen().write_png(path);
}

bool HeadlessHost::write_tree(const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << driver_->dump_tree();
    return static_cast<bool>(file.flush());
}

int HeadlessHost::run(std::ostream& out, std::ostream& err) {
    // A signal during start-up ends the run before anything it asked for is written.
    const int status = stopped() ? 0 : run_what_was_asked(out, err);
    if (const int signal = StopSignals::received())
        return StopSignals::report_interrupted(signal, err);
    return status;
}

int HeadlessHost::run_what_was_asked(std::ostream& out, std::ostream& err) {
    if (options_.time_start_up) {
        render_window();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - started_;
        out << "lingxi: first frame " << took.count() << " ms after start-up began\n";
        return 0;
    }
    if (!options_.screenshot_path.empty()) {
        if (!write_screenshot(options_.screenshot_path)) {
            err << "lingxi: cannot write the screenshot to " << options_.screenshot_path << "\n";
            return 1;
        }
        out << "lingxi: wrote the first screen to " << options_.screenshot_path << "\n";
    }
    if (!options_.dump_tree_path.empty()) {
        if (!write_tree(options_.dump_tree_path)) {
            err << "lingxi: cannot write the view tree to " << options_.dump_tree_path << "\n";
            return 1;
        }
        out << "lingxi: wrote the view tree to " << options_.dump_tree_path << "\n";
    }
    if (!options_.script_path.empty())
        return run_script(options_.script_path, err);
    if (options_.screenshot_path.empty() && options_.dump_tree_path.empty()) {
        if (!write_screenshot(kDefaultScreenshot)) {
            err << "lingxi: cannot write the screenshot to " << kDefaultScreenshot << "\n";
            return 1;
        }
        out << "lingxi: wrote the first screen to " << kDefaultScreenshot << "\n";
    }
    return 0;
}

int HeadlessHost::run_script(const std::string& path, std::ostream& err) {
    std::string problem;
    auto script = Script::load(path, &problem);
    if (!script) {
        err << "lingxi: " << problem << "\n";
        return 1;
    }
    ScriptRunner runner(*driver_,
                        {[this](double seconds) { pass_time(seconds); },
                         [this](const std::string& file) { return write_screenshot(file); },
                         [this](Point point) -> std::optional<Color> {
                             if (!window_->bounds().contains(point))
                                 return std::nullopt;
                             return render_screen().color_at(point);
                         }});
    runner.stop_when([] { return stopped(); });
    // An interrupted script is no failure of its own: the run says why it ended.
    if (!runner.run(*script, &problem) && !stopped()) {
        err << "lingxi: " << path << ", " << problem << "\n"
            << "The window's views:\n"
            << driver_->dump_tree();
        return 1;
    }
    return 0;
}

}  // namespace lx

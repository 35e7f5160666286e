#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/HostOptions.h"
#include "platform/ui/Device.h"

namespace lx {

class Application;
class ApplicationDelegate;
class Clock;
class Driver;
class ImageSurface;
class ManualClock;
class Window;

// Runs the application without a window, on a manual clock of its own: launches it, lets
// start-up settle, then does what the options ask (a screenshot, a tree dump, a script) and
// ends. It draws the window where it is marked as a window's frames do (not while an animation
// runs), so what depends on being drawn goes as in a window, and a screenshot shows what a window
// would. Timing start-up (HostOptions::time_start_up) lets only the launch's own work finish,
// without moving the clock, and draws one frame. While it lives it is the process's application,
// device and clock; it puts the old ones back when it goes. Ctrl+C and SIGTERM, while StopSignals
// notes them, end start-up, a wait and a script at the next frame, and the run with 128 + the
// signal's number. Main thread only.
class HeadlessHost {
public:
    explicit HeadlessHost(const HostOptions& options);
    ~HeadlessHost();

    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Launches the application with the delegate and lets start-up settle. False, with the
    // reason, when the delegate refuses to launch or makes no key window.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, std::string* error);

    // After launch: the start-up time when asked for; else the screenshot and tree the options
    // name, then their script. With none of these it writes the screen to kDefaultScreenshot.
    // Reports on `out` and `err`; answers the process's exit code (0, 1 when a file cannot be
    // written or the script fails, 128 + the signal's number when a signal ended the run).
    int run(std::ostream& out, std::ostream& err);

    Driver& driver() { return *driver_; }
    const std::shared_ptr<Window>& window() const { return window_; }

    // Moves the clock a frame at a time (pass_frame), as a script's `wait` does.
    void pass_time(double seconds);
    // Lets start-up work finish: animations, delays within kStartUpSeconds, posted results.
    void settle_start_up();

    // False when the file cannot be written.
    bool write_screenshot(const std::string& path);
    bool write_tree(const std::string& path);

    static constexpr double kStartUpSeconds = 1;
    // Real time given to other threads per frame of clock time.
    static constexpr double kRealWaitPerFrame = 0.002;
    static constexpr double kBackgroundWaitSeconds = 15;
    static constexpr const char* kDefaultScreenshot = "lingxi-screen.png";

private:
    // The one way this host's clock moves: start-up, `wait` and the driver's drags and settles
    // all pass through it. Moves the clock by `step`, running what falls due and giving work
    // finishing on other threads a moment of real time to post its results back. Then it waits
    // (in real time, at most kBackgroundWaitSeconds) for the background work still computing, so
    // the clock stands still while work runs and a screenshot shows what a person would see
    // once loading ends, however busy the machine. Work waiting on the network is not waited
    // for, but while a transfer is in flight the frame lasts at least `step` of real time: a
    // reply lands by the same clock time as in a window.
    void pass_frame(double step);
    void await_background_work();
    void keep_pace_with_the_network(std::chrono::steady_clock::time_point frame_began, double step);
    int run_what_was_asked(std::ostream& out, std::ostream& err);
    // Whether a signal asked the run to end.
    static bool stopped();
    // The surface kept for the host's life, the window's size.
    ImageSurface& surface();
    // Draws the marked part of the window into the surface, as a shown window's frame does:
    // what a page or a view lets go of, or asks for, when it is drawn (the pictures a page keeps
    // are those its last draw showed) then goes as in a window, and a screenshot shows what a
    // window would.
    void draw_if_needed();
    // Draws the whole window into the surface.
    ImageSurface& render_window();
    // The whole window once what is under way has landed and been drawn: a screenshot's.
    ImageSurface& render_screen();
    int run_script(const std::string& path, std::ostream& err);

    HostOptions options_;
    std::shared_ptr<ManualClock> clock_;
    std::shared_ptr<Clock> previous_clock_;
    Device previous_device_;
    std::shared_ptr<Application> application_;
    std::shared_ptr<Window> window_;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<ImageSurface> surface_;
    bool animated_since_last_draw_ = false;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace lx

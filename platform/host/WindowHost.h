#pragma once

#include <atomic>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/host/HostOptions.h"
#include "platform/ui/Device.h"

namespace lx {

class Application;
class ApplicationDelegate;
class ImageSurface;
class SdlEventTranslator;
class Script;
class SdlLibrary;
class Window;
struct HostInput;

// Runs the application for a person: a phone-sized SDL2 window (the device's screen at its
// scale, shrunk to fit the display when it is smaller) on the steady clock. The main run loop
// waits in SDL's event queue; mouse, wheel, keys and text input reach the application through
// SdlEventTranslator, and the window is drawn again only after something marked it. While the
// network activity indicator is on, the pointer over the window is the busy arrow. Closing the
// window ends the run, a script's too; so do Ctrl+C and SIGTERM while StopSignals notes them.
// Main thread only.
class WindowHost {
public:
    explicit WindowHost(const HostOptions& options);
    ~WindowHost();

    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window. False, with SDL's reason, when there is no display to open it on.
    bool open(std::string* error);
    // Launches the application and runs until the window is closed, or, with a script in the
    // options, until the script has run (on the real clock, the window drawn as it goes).
    // Answers the exit code: 1 when the script fails or the window closes before it ends, 128 +
    // the signal's number when SIGINT or SIGTERM ended the run.
    int run(std::shared_ptr<ApplicationDelegate> delegate, std::ostream& err);

    // What the window shows now, read back from its renderer: the screen as drawn, letterbox
    // bars included, one pixel per window pixel. Nothing when it cannot be read.
    std::unique_ptr<ImageSurface> capture();
    // The colour shown at a point of the application's window (points); nothing outside it.
    std::optional<Color> color_at(Point point);

    // The pointer asked of SDL for the window: the busy arrow while the network activity
    // indicator is on, else the arrow. (A driver without a mouse pointer shows neither.)
    SDL_SystemCursor pointer_shape() const { return pointer_shape_; }

private:
    void pump_events(double max_wait_seconds);
    void handle(const SDL_Event& event);
    void handle(const HostInput& input);
    // Draws the part of the window marked since the last frame (all of it while animating).
    void draw_if_needed();
    void present(const Rect& dirty);
    // Puts the screen, letterboxed, on the renderer's target; presenting shows it.
    void compose();
    // Where the screen shows in the renderer's output, in output pixels.
    Rect shown_rect() const;
    int run_script(const Script& script, std::ostream& err);
    void update_text_input();
    void update_pointer();
    // Notes an interrupt that arrived and ends the run at the end of this turn.
    void check_stop_signals();
    // An interrupt or a closed window ends the run, and a script at its next step.
    bool stopping() const { return interrupted_by_ != 0 || closed_; }
    void close();

    HostOptions options_;
    Device device_;
    const SdlLibrary* sdl_ = nullptr;
    SDL_Window* sdl_window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Uint32 wake_event_ = 0;
    // One wake event in SDL's queue at a time, however many tasks are posted.
    std::shared_ptr<std::atomic<bool>> wake_pending_;
    std::unique_ptr<SdlEventTranslator> translator_;
    std::unique_ptr<ImageSurface> surface_;
    std::shared_ptr<Application> application_;
    std::shared_ptr<Window> window_;
    SDL_Cursor* arrow_cursor_ = nullptr;
    SDL_Cursor* busy_cursor_ = nullptr;
    SDL_SystemCursor pointer_shape_ = SDL_SYSTEM_CURSOR_ARROW;
    // The signal that interrupted the run, or 0.
    int interrupted_by_ = 0;
    bool closed_ = false;
    bool text_input_on_ = false;
    bool force_redraw_ = true;
    bool animated_last_frame_ = false;
};

}  // namespace lx

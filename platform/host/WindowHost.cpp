#include "platform/host/WindowHost.h"

#include <cairo.h>
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/HeapSettings.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/host/Driver.h"
#include "platform/host/HostInput.h"
#include "platform/host/Letterbox.h"
#include "platform/host/QuietStderr.h"
#include "platform/host/Script.h"
#include "platform/host/ScriptRunner.h"
#include "platform/host/SdlEventTranslator.h"
#include "platform/host/SdlLibrary.h"
#include "platform/host/StopSignalWaker.h"
#include "platform/host/StopSignals.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace lx {

namespace {

// Room left on the display for the window's title bar.
constexpr int kTitleBarAllowance = 48;
// A window made smaller than this shows too little of the screen to use.
constexpr int kMinimumWindowSide = 100;
// A script's wait runs in steps of this many seconds, so an interrupt ends it soon.
constexpr double kWaitStep = 0.05;

// LeakSanitizer comes with AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
constexpr bool kLeakChecked = __has_feature(address_sanitizer);
#else
constexpr bool kLeakChecked = false;
#endif

// SDL falls back to drivers that draw nowhere when it finds no screen; they count only when
// asked for by name (tests do).
bool shows_on_screen(const SdlLibrary& sdl) {
    const char* current = sdl.GetCurrentVideoDriver();
    std::string driver = current ? current : "";
    if (driver != "offscreen" && driver != "dummy")
        return true;
    const char* requested = sdl.GetHint(SDL_HINT_VIDEODRIVER);
    return requested && driver == requested;
}

}  // namespace

WindowHost::WindowHost(const HostOptions& options)
    : options_(options),
      device_(Device::named(options.device).value_or(Device::phone()).with_scale(options.scale)),
      wake_pending_(std::make_shared<std::atomic<bool>>(false)) {}

WindowHost::~WindowHost() {
    close();
}

bool WindowHost::open(std::string* error) {
    // SDL tries every video driver it has; the ones that find no server say so on stderr.
    QuietStderr quiet(options_.verbose);
    sdl_ = SdlLibrary::load(error);
    if (!sdl_)
        return false;
    // SIGINT and SIGTERM are the run's own (StopSignals), not SDL's quit events.
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (kLeakChecked) {
        // LeakSanitizer looks at the heap after SDL has unloaded the GL driver, whose blocks
        // then show as leaks nobody can name. Drawn in software, no GL driver loads. A hint at
        // this priority gives way to the variable of its name, so a user can still choose.
        sdl_->SetHint(SDL_HINT_RENDER_DRIVER, "software");
        sdl_->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (sdl_->Init(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = sdl_->GetError();
        return false;
    }
    if (!shows_on_screen(*sdl_)) {
        if (error)
            *error = std::string("no screen, only SDL's ") + sdl_->GetCurrentVideoDriver() +
                     " video driver";
        sdl_->Quit();
        return false;
    }
    Size points = device_.screen_size();
    int pixel_width = static_cast<int>(points.width * device_.scale());
    int pixel_height = static_cast<int>(points.height * device_.scale());
    // The image keeps every pixel; a window too tall for the display shows it scaled down.
    double fit = 1;
    SDL_Rect usable;
    if (sdl_->GetDisplayUsableBounds(0, &usable) == 0) {
        fit = std::min({1.0, static_cast<double>(usable.w) / pixel_width,
                        static_cast<double>(usable.h - kTitleBarAllowance) / pixel_height});
        fit = std::max(fit, 0.25);
    }
    int width = static_cast<int>(pixel_width * fit);
    int height = static_cast<int>(pixel_height * fit);
    sdl_->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdl_window_ = sdl_->CreateWindow("灵犀", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (sdl_window_) {
        sdl_->SetWindowMinimumSize(sdl_window_, kMinimumWindowSide, kMinimumWindowSide);
        renderer_ = sdl_->CreateRenderer(sdl_window_, -1, 0);
    }
    if (renderer_)
        texture_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, pixel_width, pixel_height);
    if (!texture_) {
        if (error)
            *error = sdl_->GetError();
        close();
        return false;
    }
    sdl_->SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    arrow_cursor_ = sdl_->CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    busy_cursor_ = sdl_->CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
    wake_event_ = sdl_->RegisterEvents(1);
    // Text input starts only while a text field has the keyboard.
    sdl_->StopTextInput();
    translator_ = std::make_unique<SdlEventTranslator>(
        Size{static_cast<double>(width), static_cast<double>(height)}, points,
        [sdl = sdl_](SDL_TouchID device) { return sdl->GetTouchDeviceType(device); });
    surface_ = std::make_unique<ImageSurface>(points, device_.scale());
    return true;
}

void WindowHost::close() {
    if (!sdl_)
        return;
    QuietStderr quiet(options_.verbose);
    for (SDL_Cursor* cursor : {arrow_cursor_, busy_cursor_}) {
        if (cursor)
            sdl_->FreeCursor(cursor);
    }
    arrow_cursor_ = nullptr;
    busy_cursor_ = nullptr;
    if (texture_)
        sdl_->DestroyTexture(texture_);
    if (renderer_)
        sdl_->DestroyRenderer(renderer_);
    if (sdl_window_)
        sdl_->DestroyWindow(sdl_window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    sdl_window_ = nullptr;
    Pasteboard::general().set_backend({});
    if (sdl_->WasInit(SDL_INIT_VIDEO))
        sdl_->Quit();
}

int WindowHost::run(std::shared_ptr<ApplicationDelegate> delegate, std::ostream& err) {
    if (!texture_) {
        err << "lingxi: the window is not open\n";
        return 1;
    }
    std::optional<Script> script;
    if (!options_.script_path.empty()) {
        std::string problem;
        script = Script::load(options_.script_path, &problem);
        if (!script) {
            err << "lingxi: " << problem << "\n";
            return 1;
        }
    }
    auto previous_clock = Clock::current();
    Clock::set_current(nullptr);
    Device::set_current(device_);
    application_ = std::make_shared<Application>();
    Application::set_shared(application_);
    application_->set_open_url_handler(
        [sdl = sdl_](const std::string& url) { sdl->OpenURL(url.c_str()); });
    Pasteboard::general().set_backend(
        {[sdl = sdl_](const std::string& text) { sdl->SetClipboardText(text.c_str()); },
         [sdl = sdl_] {
             char* text = sdl->GetClipboardText();
             std::string result = text ? text : "";
             sdl->free(text);
             return result;
         }});
    application_->set_delegate(std::move(delegate));
    if (!application_->launch()) {
        err << "lingxi: the application did not finish launching\n";
        return 1;
    }
    window_ = application_->key_window();
    if (!window_) {
        err << "lingxi: the application made no key window\n";
        return 1;
    }

    RunLoop& loop = RunLoop::main();
    loop.set_input_hook([this](double max_wait) { pump_events(max_wait); });
    loop.set_frame_hook([this] {
        update_text_input();
        update_pointer();
        draw_if_needed();
    });
    loop.set_wake_hook([sdl = sdl_, pending = wake_pending_, type = wake_event_] {
        if (pending->exchange(true))
            return;
        SDL_Event event{};
        event.type = type;
        sdl->PushEvent(&event);
    });
    interrupted_by_ = 0;
    closed_ = false;
    int status = 0;
    if (script) {
        // The script runs the loop itself while it waits, so the window draws as it goes.
        loop.post([&] {
            status = run_script(*script, err);
            loop.quit();
        });
    }
    {
        // No signal cuts SDL's wait short: the waker ends it, so the turn a signal lands in
        // ends the run. One that came while the application launched ends it at the first.
        const StopSignalWaker waker([&loop] { loop.wake(); });
        loop.run();
    }
    if (interrupted_by_)
        status = StopSignals::report_interrupted(interrupted_by_, err);
    loop.set_wake_hook(nullptr);
    loop.set_frame_hook(nullptr);
    loop.set_input_hook(nullptr);

    application_->terminate();
    window_->set_root_view_controller(nullptr);
    window_.reset();
    Application::set_shared(nullptr);
    application_.reset();
    Clock::set_current(previous_clock);
    return status;
}

void WindowHost::pump_events(double max_wait_seconds) {
    check_stop_signals();
    SDL_Event event;
    int timeout_ms = static_cast<int>(max_wait_seconds * 1000);
    // A pinch of the wheel ends when its notches pause: the wait ends then too.
    if (auto deadline = translator_->pinch_deadline()) {
        const auto left = static_cast<Sint32>(*deadline - sdl_->GetTicks());
        timeout_ms = std::clamp(static_cast<int>(left), 0, timeout_ms);
    }
    if (sdl_->WaitEventTimeout(&event, timeout_ms)) {
        handle(event);
        while (sdl_->PollEvent(&event))
            handle(event);
    }
    for (const HostInput& input : translator_->end_idle_pinch(sdl_->GetTicks()))
        handle(input);
    check_stop_signals();
}

void WindowHost::check_stop_signals() {
    const int signal = StopSignals::received();
    if (!signal || interrupted_by_)
        return;
    interrupted_by_ = signal;
    RunLoop::main().quit();
}

void WindowHost::handle(const SDL_Event& event) {
    if (event.type == wake_event_) {
        wake_pending_->store(false);
        return;
    }
    for (const HostInput& input : translator_->translate(event))
        handle(input);
}

void WindowHost::handle(const HostInput& input) {
    switch (input.kind) {
        case HostInput::Kind::Touch: {
            Touch touch;
            touch.phase = input.phase;
            touch.window_location = input.point;
            touch.timestamp = Clock::now_seconds();
            window_->send_touch(touch);
            break;
        }
        case HostInput::Kind::Wheel:
            ScrollView::scroll_wheel(*window_, input.point, input.dx, input.dy);
            break;
        case HostInput::Kind::Pinch:
            PinchGestureRecognizer::send_pinch(*window_, input.point, input.scale, input.phase,
                                               Clock::now_seconds());
            break;
        case HostInput::Kind::Text:
            TextInput::insert_text(input.text);
            break;
        case HostInput::Kind::MarkedText:
            TextInput::set_marked_text(input.text);
            break;
        case HostInput::Kind::Backspace:
            TextInput::delete_backward();
            break;
        case HostInput::Kind::Return:
            TextInput::press_return();
            break;
        case HostInput::Kind::LineBreak:
            // Typed as text, a line break stands in a text view; a text field presses return.
            TextInput::insert_text("\n");
            break;
        case HostInput::Kind::Next:
        case HostInput::Kind::Previous:
            TextInput::focus_next(input.kind == HostInput::Kind::Previous);
            break;
        case HostInput::Kind::Copy:
            TextInput::copy();
            break;
        case HostInput::Kind::Paste:
            TextInput::paste();
            break;
        case HostInput::Kind::Redraw:
            force_redraw_ = true;
            break;
        case HostInput::Kind::Quit:
            // A running script runs the loop itself; it looks at closed_ between its steps.
            closed_ = true;
            RunLoop::main().quit();
            break;
    }
}

void WindowHost::update_text_input() {
    bool wanted = TextInput::focused_client() != nullptr;
    if (wanted == text_input_on_)
        return;
    text_input_on_ = wanted;
    if (wanted)
        sdl_->StartTextInput();
    else
        sdl_->StopTextInput();
}

void WindowHost::update_pointer() {
    const SDL_SystemCursor wanted = NetworkActivityIndicator::is_visible()
                                        ? SDL_SYSTEM_CURSOR_WAITARROW
                                        : SDL_SYSTEM_CURSOR_ARROW;
    if (wanted == pointer_shape_)
        return;
    pointer_shape_ = wanted;
    if (SDL_Cursor* cursor = wanted == SDL_SYSTEM_CURSOR_WAITARROW ? busy_cursor_ : arrow_cursor_)
        sdl_->SetCursor(cursor);
}

void WindowHost::draw_if_needed() {
    if (!window_->needs_redraw() && !force_redraw_)
        return;
    // Layout may mark more of the window, so it comes before the marked part is read.
    window_->layout_if_needed();
    // Animations draw views where their model frames are not: frames with one running, and
    // the frame after the last, are drawn whole.
    const bool animating = Animation::running_count() > 0;
    const bool whole = force_redraw_ || animating || animated_last_frame_;
    animated_last_frame_ = animating;
    const Rect dirty = whole ? window_->bounds() : window_->dirty_rect();
    window_->clear_needs_redraw();
    force_redraw_ = false;
    ViewRenderer::render_dirty_into(*window_, *surface_, dirty);
    present(dirty);
    HeapSettings::give_back_what_was_freed();
}

void WindowHost::present(const Rect& dirty) {
    // Only the pixels drawn again go to the texture.
    const double scale = surface_->scale();
    const Rect part = ViewRenderer::pixel_aligned(dirty, scale);
    const int x0 =
        std::clamp(static_cast<int>(std::lround(part.min_x() * scale)), 0, surface_->pixel_width());
    const int y0 = std::clamp(static_cast<int>(std::lround(part.min_y() * scale)), 0,
                              surface_->pixel_height());
    const int x1 = std::clamp(static_cast<int>(std::lround(part.max_x() * scale)), x0,
                              surface_->pixel_width());
    const int y1 = std::clamp(static_cast<int>(std::lround(part.max_y() * scale)), y0,
                              surface_->pixel_height());
    if (x1 > x0 && y1 > y0) {
        cairo_surface_t* pixels = surface_->surface();
        const int stride = cairo_image_surface_get_stride(pixels);
        const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
        sdl_->UpdateTexture(texture_, &rect,
                            cairo_image_surface_get_data(pixels) + y0 * stride + x0 * 4, stride);
    }
    compose();
    sdl_->RenderPresent(renderer_);
}

Rect WindowHost::shown_rect() const {
    int width = 0;
    int height = 0;
    sdl_->GetRendererOutputSize(renderer_, &width, &height);
    return Letterbox::fit({static_cast<double>(surface_->pixel_width()),
                           static_cast<double>(surface_->pixel_height())},
                          {static_cast<double>(width), static_cast<double>(height)});
}

void WindowHost::compose() {
    // The screen keeps its proportions in a window of any shape: bars fill what is left.
    const Rect shown = shown_rect();
    const SDL_Rect target{static_cast<int>(std::lround(shown.x())),
                          static_cast<int>(std::lround(shown.y())),
                          static_cast<int>(std::lround(shown.width())),
                          static_cast<int>(std::lround(shown.height()))};
    sdl_->SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl_->RenderClear(renderer_);
    sdl_->RenderCopy(renderer_, texture_, nullptr, &target);
}

std::unique_ptr<ImageSurface> WindowHost::capture() {
    if (!renderer_ || !window_)
        return nullptr;
    draw_if_needed();
    int width = 0;
    int height = 0;
    if (sdl_->GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
        return nullptr;
    auto shot = std::make_unique<ImageSurface>(
        Size{static_cast<double>(width), static_cast<double>(height)}, 1);
    cairo_surface_t* pixels = shot->surface();
    cairo_surface_flush(pixels);
    // After a present the back buffer may hold anything: the frame is put there again first.
    compose();
    const int read = sdl_->RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                            cairo_image_surface_get_data(pixels),
                                            cairo_image_surface_get_stride(pixels));
    sdl_->RenderPresent(renderer_);
    if (read != 0)
        return nullptr;
    cairo_surface_mark_dirty(pixels);
    return shot;
}

std::optional<Color> WindowHost::color_at(Point point) {
    if (!window_ || !window_->bounds().contains(point))
        return std::nullopt;
    auto shot = capture();
    if (!shot)
        return std::nullopt;
    const Rect shown = shown_rect();
    const double scale = shown.width() / window_->bounds().width();
    return shot->pixel(static_cast<int>(std::floor(shown.x() + point.x * scale)),
                       static_cast<int>(std::floor(shown.y() + point.y * scale)));
}

int WindowHost::run_script(const Script& script, std::ostream& err) {
    Driver driver(window_);
    ScriptRunner runner(driver, {[this, &driver](double seconds) {
                                     // In steps, so that an interrupt or a close ends the wait.
                                     const double end = Clock::now_seconds() + seconds;
                                     for (double left = seconds; left > 0 && !stopping();
                                          left = end - Clock::now_seconds())
                                         driver.advance(std::min(left, kWaitStep));
                                 },
                                 [this](const std::string& path) {
                                     auto shot = capture();
                                     return shot && shot->write_png(path);
                                 },
                                 [this](Point point) { return color_at(point); }});
    runner.stop_when([this] { return stopping(); });
    std::string problem;
    const bool passed = runner.run(script, &problem);
    // An interrupted script is no failure of its own: the run says why it ended. A close cuts
    // short even the last command's wait.
    if (interrupted_by_)
        return 0;
    if (closed_) {
        err << "lingxi: the window was closed before " << options_.script_path << " ended\n";
        return 1;
    }
    if (passed)
        return 0;
    err << "lingxi: " << options_.script_path << ", " << problem << "\n"
        << "The window's views:\n"
        << driver.dump_tree();
    return 1;
}

}  // namespace lx

#include "platform/host/WindowHost.h"

#include <cairo.h>
#include <algorithm>
#include <ostream>
#include <string>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/host/HostInput.h"
#include "platform/host/SdlEventTranslator.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace lx {

namespace {

// Room left on the display for the window's title bar.
constexpr int kTitleBarAllowance = 48;

// SDL falls back to drivers that draw nowhere when it finds no screen; they count only when
// asked for by name (tests do).
bool shows_on_screen() {
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "offscreen" && driver != "dummy")
        return true;
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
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
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    if (!shows_on_screen()) {
        if (error)
            *error = std::string("no screen, only SDL's ") + SDL_GetCurrentVideoDriver() +
                     " video driver";
        SDL_Quit();
        return false;
    }
    Size points = device_.screen_size();
    int pixel_width = static_cast<int>(points.width * device_.scale());
    int pixel_height = static_cast<int>(points.height * device_.scale());
    // The image keeps every pixel; a window too tall for the display shows it scaled down.
    double fit = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        fit = std::min({1.0, static_cast<double>(usable.w) / pixel_width,
                        static_cast<double>(usable.h - kTitleBarAllowance) / pixel_height});
        fit = std::max(fit, 0.25);
    }
    int width = static_cast<int>(pixel_width * fit);
    int height = static_cast<int>(pixel_height * fit);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdl_window_ = SDL_CreateWindow("灵犀", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, SDL_WINDOW_SHOWN);
    if (sdl_window_)
        renderer_ = SDL_CreateRenderer(sdl_window_, -1, 0);
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, pixel_width, pixel_height);
    if (!texture_) {
        if (error)
            *error = SDL_GetError();
        close();
        return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    wake_event_ = SDL_RegisterEvents(1);
    // Text input starts only while a text field has the keyboard.
    SDL_StopTextInput();
    translator_ = std::make_unique<SdlEventTranslator>(
        Size{static_cast<double>(width), static_cast<double>(height)}, points);
    surface_ = std::make_unique<ImageSurface>(points, device_.scale());
    return true;
}

void WindowHost::close() {
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (sdl_window_)
        SDL_DestroyWindow(sdl_window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    sdl_window_ = nullptr;
    Pasteboard::general().set_backend({});
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_Quit();
}

int WindowHost::run(std::shared_ptr<ApplicationDelegate> delegate, std::ostream& err) {
    if (!texture_) {
        err << "lingxi: the window is not open\n";
        return 1;
    }
    auto previous_clock = Clock::current();
    Clock::set_current(nullptr);
    Device::set_current(device_);
    application_ = std::make_shared<Application>();
    Application::set_shared(application_);
    application_->set_open_url_handler([](const std::string& url) { SDL_OpenURL(url.c_str()); });
    Pasteboard::general().set_backend(
        {[](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
         [] {
             char* text = SDL_GetClipboardText();
             std::string result = text ? text : "";
             SDL_free(text);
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
        draw_if_needed();
    });
    loop.set_wake_hook([pending = wake_pending_, type = wake_event_] {
        if (pending->exchange(true))
            return;
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
    loop.run();
    loop.set_wake_hook(nullptr);
    loop.set_frame_hook(nullptr);
    loop.set_input_hook(nullptr);

    application_->terminate();
    window_->set_root_view_controller(nullptr);
    window_.reset();
    Application::set_shared(nullptr);
    application_.reset();
    Clock::set_current(previous_clock);
    return 0;
}

void WindowHost::pump_events(double max_wait_seconds) {
    SDL_Event event;
    int timeout_ms = static_cast<int>(max_wait_seconds * 1000);
    if (!SDL_WaitEventTimeout(&event, timeout_ms))
        return;
    handle(event);
    while (SDL_PollEvent(&event))
        handle(event);
}

void WindowHost::handle(const SDL_Event& event) {
    if (event.type == wake_event_) {
        wake_pending_->store(false);
        return;
    }
    if (auto input = translator_->translate(event))
        handle(*input);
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
        case HostInput::Kind::Text:
            TextInput::insert_text(input.text);
            break;
        case HostInput::Kind::Backspace:
            TextInput::delete_backward();
            break;
        case HostInput::Kind::Return:
            TextInput::press_return();
            break;
        case HostInput::Kind::Redraw:
            force_redraw_ = true;
            break;
        case HostInput::Kind::Quit:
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
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void WindowHost::draw_if_needed() {
    if (!window_->needs_redraw() && !force_redraw_)
        return;
    window_->clear_needs_redraw();
    force_redraw_ = false;
    ViewRenderer::render_into(*window_, *surface_);
    cairo_surface_t* pixels = surface_->surface();
    SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(pixels),
                      cairo_image_surface_get_stride(pixels));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace lx

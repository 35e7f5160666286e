#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <cairo.h>

#include "app/AppDelegate.h"
#include "app/WTabBarController.h"
#include "community/editors/KXComEditViewController.h"
#include "community/feeds/KXComFeedOperationFinishDelegate.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "gamedata/WGlobalDataMng.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/JpegEncoder.h"
#include "platform/host/Driver.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/HostOptions.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "services/AdvertisingIdentifier.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityUserAccount.h"
#include "services/community/CommunityWriteRequests.h"

// Sending a post with three photos of 2800 x 2800 pixels of noise (what a phone's camera
// gives, and the dearest to encode) through the running application: launched headless in a
// home of its own, logged in as a guest, the post editor over the shell, the photos picked in
// the album picker, 发送 tapped. From the launch on, each marked frame is drawn into one surface
// kept for the run, as a window draws the shell, the editor and the picker before the player
// can tap 发送. From the tap until the post's answer is on screen the main loop runs as a
// window's does, and the benchmark notes how long the main thread stays away from waiting for
// work each time: `longest_main_ms` is the longest such stretch in real time (the tap's own
// included, and the last, which draws the answer), `longest_main_cpu_ms` the longest in the
// main thread's processor time, `send_ms` the time from the tap to the answer.
//
// Run it alone (--benchmark_filter=BM_SendPost): while it runs the host's manual clock, device
// and application are the process's.

namespace {

constexpr int kPhotoSide = 2800;
constexpr int kPhotos = 3;

double thread_cpu_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double real_ms() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A JPEG at quality 90 of random pixels: nothing in it compresses.
std::vector<std::uint8_t> noisy_photo(unsigned seed) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPhotoSide, kPhotoSide);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::mt19937 random(seed);
    for (int y = 0; y < kPhotoSide; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < kPhotoSide; ++x)
            row[x] = random() & 0xffffffu;
    }
    cairo_surface_mark_dirty(surface);
    const lx::Image picture(surface, 1);
    return lx::JpegEncoder::encode(picture, 90).value_or(std::vector<std::uint8_t>());
}

// Draws the window at each turn's frame step while this lives, as a window host does: the
// whole window when any of it is marked, into one surface kept throughout, so no frame of the
// send is the first to touch the surface's memory or to draw what stood on screen before it.
class WindowPainter {
public:
    explicit WindowPainter(lx::Window& window)
        : window_(window), surface_(window.bounds().size, 2) {
        lx::RunLoop::main().set_frame_hook([this] { draw_if_needed(); });
    }
    ~WindowPainter() { lx::RunLoop::main().set_frame_hook(nullptr); }
    WindowPainter(const WindowPainter&) = delete;
    WindowPainter& operator=(const WindowPainter&) = delete;

private:
    void draw_if_needed() {
        window_.layout_if_needed();
        if (!window_.needs_redraw())
            return;
        window_.clear_needs_redraw();
        lx::ViewRenderer::render_into(window_, surface_);
    }

    lx::Window& window_;
    lx::ImageSurface surface_;
};

// The application, launched headless in a fresh home with the photos in its camera roll and a
// guest logged in, while this lives.
class SendingApp {
public:
    SendingApp() : previous_home_(lx::AppPaths::home()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lingxi-send-post-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        home_ = pattern;
        lx::AppPaths::set_home(home_);
        auto& settings = lx::Settings::shared();
        settings.reset();
        for (const char* site : {"official_site_url", "news_site_url", "video_api_url"})
            settings.set(site, "http://127.0.0.1:1");
        settings.set("baidu_ad_url", "");
        settings.set("qq_ad_url", "");
        settings.set("community_seed", "0");
        WGlobalDataMng::shareInstance().initPara();
        CommunityService::reset();
        if (!write_photos()) {
            failure_ = "the photos could not be written";
            return;
        }
        lx::HostOptions options;
        options.headless = true;
        options.scale = 2;
        host_ = std::make_unique<lx::HeadlessHost>(options);
        delegate_ = std::make_shared<AppDelegate>();
        if (!host_->launch(delegate_, &failure_))
            return;
        painter_ = std::make_unique<WindowPainter>(window());
        failure_ = log_in() ? "" : "the guest login failed";
    }
    ~SendingApp() {
        painter_.reset();
        host_.reset();
        delegate_.reset();
        CommunityService::reset();
        lx::Settings::shared().reset();
        lx::AppPaths::set_home(previous_home_);
        if (!home_.empty())
            lx::FileSystem::remove_all(home_);
    }

    const std::string& failure() const { return failure_; }
    lx::Window& window() { return *host_->window(); }
    lx::Driver& driver() { return host_->driver(); }
    void pass(double seconds) { host_->pass_time(seconds); }

    // The post editor over the shell with the photos picked through the album picker.
    std::shared_ptr<KXComEditViewController> editor_with_photos() {
        auto editor = KXComEditViewController::init();
        auto& shell = dynamic_cast<WTabBarController&>(*window().root_view_controller());
        shell.present(lx::ViewController::make<KXComNavigationController>(editor), false);
        pass(2);
        if (!driver().tap_text("相册"))
            return nullptr;
        pass(2);
        if (!driver().tap_text("相机胶卷"))
            return nullptr;
        pass(2);
        auto tiles = driver().find_type("KXAssetsCollectionGrid");
        if (tiles.size() < kPhotos)
            return nullptr;
        for (std::size_t i = 0; i < kPhotos; ++i)
            driver().tap(tiles[i]);
        if (!driver().tap_text("完成"))
            return nullptr;
        for (int second = 0; second < 60 && editor->originImages.size() < kPhotos; ++second)
            pass(1);
        return editor->originImages.size() == kPhotos ? editor : nullptr;
    }

private:
    bool write_photos() {
        const auto folder = lx::AssetsLibrary::photos_dir();
        if (!lx::FileSystem::create_directories(folder))
            return false;
        for (int i = 0; i < kPhotos; ++i) {
            const auto jpeg = noisy_photo(static_cast<unsigned>(i + 1));
            const std::string_view bytes(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
            if (jpeg.empty() || !lx::FileSystem::write_file_atomic(
                                    folder / ("photo" + std::to_string(i) + ".jpg"), bytes))
                return false;
        }
        return true;
    }

    bool log_in() {
        std::shared_ptr<CommunityUser> user;
        bool done = false;
        CommunityUserAccount guest;
        guest.usid = AdvertisingIdentifier::uuid_string();
        guest.name = "游客";
        CommunityWriteRequests::login(guest, [&](auto reply, auto) {
            user = reply;
            done = true;
        });
        lx::RunLoop::main().run_until([&] { return done; }, 30);
        if (!user)
            return false;
        KXComLoginManager::loginSuccessWithUser(user);
        pass(1);
        return KXComLoginManager::isLogin();
    }

    std::filesystem::path previous_home_;
    std::filesystem::path home_;
    std::unique_ptr<lx::HeadlessHost> host_;
    std::shared_ptr<AppDelegate> delegate_;
    std::unique_ptr<WindowPainter> painter_;
    std::string failure_ = "not launched";
};

// The main loop as a window runs it, while this lives: each turn waits for work at its input
// step (here a millisecond at most, the clock following real time as a window's does), then
// runs its tasks and timers and draws the window when marked (the `WindowPainter`). Notes how
// long the thread stays away from the wait each time, from its making on.
class LoopWatch {
public:
    LoopWatch() : clock_(std::dynamic_pointer_cast<lx::ManualClock>(lx::Clock::current())) {
        lx::RunLoop::main().set_input_hook([this](double max_wait) { at_input(max_wait); });
        back_real_ = real_ms();
        back_cpu_ = thread_cpu_ms();
    }
    ~LoopWatch() { lx::RunLoop::main().set_input_hook(nullptr); }
    LoopWatch(const LoopWatch&) = delete;
    LoopWatch& operator=(const LoopWatch&) = delete;

    // A stretch of work the caller did on the main thread outside the loop (a tap).
    void note(double real, double cpu) {
        longest_real_ = std::max(longest_real_, real);
        longest_cpu_ = std::max(longest_cpu_, cpu);
    }
    // The stretch the watch ends in: the loop's last turn, which drew the answer, never came
    // back to the wait.
    void finish() { note(real_ms() - back_real_, thread_cpu_ms() - back_cpu_); }
    double longest_real_ms() const { return longest_real_; }
    double longest_cpu_ms() const { return longest_cpu_; }

private:
    void at_input(double max_wait) {
        note(real_ms() - back_real_, thread_cpu_ms() - back_cpu_);
        const double waited_from = real_ms();
        std::this_thread::sleep_for(
            std::chrono::duration<double>(std::clamp(max_wait, 0.0, 0.001)));
        if (clock_)
            clock_->advance((real_ms() - waited_from) / 1000);
        back_real_ = real_ms();
        back_cpu_ = thread_cpu_ms();
    }

    std::shared_ptr<lx::ManualClock> clock_;
    double back_real_ = 0;
    double back_cpu_ = 0;
    double longest_real_ = 0;
    double longest_cpu_ = 0;
};

void BM_SendPostWithThreePhotos(benchmark::State& state) {
    SendingApp app;
    if (!app.failure().empty()) {
        state.SkipWithError(app.failure().c_str());
        return;
    }
    double longest_real = 0;
    double longest_cpu = 0;
    double send_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = app.editor_with_photos();
        if (!editor) {
            state.SkipWithError("the photos were not picked");
            return;
        }
        bool answered = false;
        const auto token = lx::NotificationCenter::default_center().add_observer(
            KXComFeedOperationFinishDelegate::postFeedResultNotification,
            [&](const lx::Notification&) { answered = true; });
        state.ResumeTiming();
        {
            LoopWatch watch;
            const double tapped_real = real_ms();
            const double tap_cpu = thread_cpu_ms();
            app.driver().tap_text("发送");
            watch.note(real_ms() - tapped_real, thread_cpu_ms() - tap_cpu);
            lx::RunLoop::main().run_until([&] { return answered; }, 300);
            watch.finish();
            send_ms = real_ms() - tapped_real;
            longest_real = std::max(longest_real, watch.longest_real_ms());
            longest_cpu = std::max(longest_cpu, watch.longest_cpu_ms());
        }
        state.PauseTiming();
        lx::NotificationCenter::default_center().remove_observer(token);
        if (!answered) {
            state.SkipWithError("the post was not answered");
            return;
        }
        app.pass(2);
        state.ResumeTiming();
    }
    state.counters["longest_main_ms"] = longest_real;
    state.counters["longest_main_cpu_ms"] = longest_cpu;
    state.counters["send_ms"] = send_ms;
}
BENCHMARK(BM_SendPostWithThreePhotos)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

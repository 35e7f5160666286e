/*
 * Measures how long community screens take to open and to scroll: a user centre and a topic page,
 * each shown over a seeded community in a temporary home. SeededCommunity builds the home,
 * settings, community service, session key, phone device, application and key window, and tears
 * them down in its destructor, so it must outlive every record and screen a benchmark uses.
 * Records come from a seeded list request through first_of; screens go in through show, which runs
 * the main loop until the caller's test holds. The open benchmarks time a fresh screen each
 * iteration; the scroll benchmarks open one screen untimed and time only scroll_frames.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/FirstRecord.h"
#include "community/feeds/KXComFeedTableViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/users/KXComTopicFeedViewController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityUser.h"

namespace {

// The seeded community in a fresh home, and a phone-sized key window to show screens in.
class SeededCommunity {
public:
    SeededCommunity() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lingxi-users-bench-XXXXXX").string();
        // If mkdtemp fails, home_ stays empty: the home is set to the empty path and the
        // destructor removes nothing.
        if (::mkdtemp(pattern.data()))
            home_ = pattern;
        lx::AppPaths::set_home(home_);
        // Settings are reset before the seed is set, so no value from an earlier run or benchmark
        // carries over.
        lx::Settings::shared().reset();
        auto& settings = lx::Settings::shared();
        settings.set("community_seed", "1");
        CommunityService::reset();
        // The backend answers only the application's own key, as at start-up.
        CommunitySession::shareInstance().setAppKey_withAppSecret(
            settings.string("analytics_phone_app_key"), settings.string("community_app_secret"));
        lx::Device::set_current(lx::Device::phone());
        application_ = std::make_shared<lx::Application>();
        lx::Application::set_shared(application_);
        window_ = lx::View::make<lx::Window>(lx::Screen::bounds());
        window_->make_key_and_visible();
    }
    ~SeededCommunity() {
        // Clearing the root and then draining lets the screens' queued main-loop work run while
        // the window and application still exist.
        window_->set_root_view_controller(nullptr);
        lx::RunLoop::main().drain();
        window_.reset();
        lx::Application::set_shared(nullptr);
        CommunityService::reset();
        lx::Settings::shared().reset();
        // The home goes back to the empty path, not to whatever it was before construction.
        lx::AppPaths::set_home({});
        if (!home_.empty())
            lx::FileSystem::remove_all(home_);
    }

    lx::Window& window() { return *window_; }

    // A seeded record, as a list hands it to the screen that opens it.
    template <class Record>
    std::shared_ptr<Record> first_of(const std::shared_ptr<CommunityListRequest>& request) {
        return first_record_of<Record>(request);
    }

    // Shows the screen as the root of a navigation controller and waits until `ready`.
    bool show(const std::shared_ptr<lx::ViewController>& screen,
              const std::function<bool()>& ready) {
        // Replacing the root releases any screen shown before, so each call starts from a new
        // navigation stack.
        window_->set_root_view_controller(
            lx::ViewController::make<KXComNavigationController>(screen));
        // False when `ready` has not held by the run loop's limit of 30; callers then skip the
        // benchmark.
        return lx::RunLoop::main().run_until(ready, 30);
    }

private:
    std::filesystem::path home_;
    std::shared_ptr<lx::Application> application_;
    std::shared_ptr<lx::Window> window_;
};

// False for a null list as well as for one with no rows yet, so it can be polled while a page is
// still loading.
bool has_rows(const std::shared_ptr<KXComRequestTableViewController>& list) {
    return list && !list->dataArray.empty();
}

std::shared_ptr<KXComRequestTableViewController> latest_posts(KXComTopicFeedViewController& page) {
    // The topic page's first child is taken as the latest-posts list; null when there are no
    // children or the first is another type.
    if (page.children().empty())
        return nullptr;
    return std::dynamic_pointer_cast<KXComRequestTableViewController>(page.children().front());
}

// Scrolls a list by a fifth of its height (wrapping to the top) and draws the screen at scale
// 2, as the data screens' scroll benchmark draws its page: one frame of a user scrolling,
// header fold included.
void scroll_frames(benchmark::State& state,
                   lx::View& screen,
                   const std::shared_ptr<KXComRequestTableViewController>& list) {
    lx::ImageSurface surface(screen.bounds().size, 2);
    auto& table = *list->tableView();
    for (auto _ : state) {
        // Example: with a table 600 high each frame moves 120; if the largest offset is 500, the
        // offsets run 0, 120, 240, 360, 480, and the next, 600, passes 500, so the list wraps to
        // 0.
        double y = table.content_offset().y + table.bounds().height() / 5;
        if (y > table.maximum_content_offset().y)
            y = 0;
        table.set_content_offset({0, y});
        // Draining runs the layout and loading work the scroll queued, so each frame draws what
        // the new offset shows.
        lx::RunLoop::main().drain();
        lx::ViewRenderer::render_into(screen, surface);
    }
}

// Opening a user centre: the header, the profile reply and the first page of posts, drawn.
void BM_OpenUserCenter(benchmark::State& state) {
    SeededCommunity community;
    auto user = community.first_of<CommunityUser>(
        std::make_shared<UserProfileRequest>("5c7a20000000000000000011", ""));
    if (!user) {
        state.SkipWithError("no seeded user");
        return;
    }
    lx::ImageSurface surface(community.window().bounds().size, 2);
    // Timed per iteration: making the centre, the wait in show for its posts page to have rows,
    // and one draw into the surface made once outside the loop.
    for (auto _ : state) {
        auto centre = lx::ViewController::make<KXComUserCenterViewController>(user);
        if (!community.show(centre, [&] {
                return has_rows(centre->page(KXComUserCenterViewController::PostsPage));
            })) {
            state.SkipWithError("the posts did not load");
            return;
        }
        lx::ViewRenderer::render_into(community.window(), surface);
    }
}
BENCHMARK(BM_OpenUserCenter)->Unit(benchmark::kMillisecond);

void BM_UserCenterScrollFrame(benchmark::State& state) {
    SeededCommunity community;
    auto user = community.first_of<CommunityUser>(
        std::make_shared<UserProfileRequest>("5c7a20000000000000000012", ""));
    if (!user) {
        state.SkipWithError("no seeded user");
        return;
    }
    // The centre is opened once and untimed; only the scroll frames below are measured.
    auto centre = lx::ViewController::make<KXComUserCenterViewController>(user);
    if (!community.show(centre, [&] {
            return has_rows(centre->page(KXComUserCenterViewController::PostsPage));
        })) {
        state.SkipWithError("the posts did not load");
        return;
    }
    scroll_frames(state, *centre->view(), centre->page(KXComUserCenterViewController::PostsPage));
}
BENCHMARK(BM_UserCenterScrollFrame)->Unit(benchmark::kMillisecond);

// Opening a topic page: the tab strip, the five pages and the first latest posts, drawn.
void BM_OpenTopicPage(benchmark::State& state) {
    SeededCommunity community;
    auto topic = community.first_of<CommunityTopic>(std::make_shared<AllTopicsListRequest>(20));
    if (!topic) {
        state.SkipWithError("no seeded topic");
        return;
    }
    lx::ImageSurface surface(community.window().bounds().size, 2);
    for (auto _ : state) {
        // A fresh page each iteration, ready once its latest-posts list has rows, then drawn
        // whole.
        auto page = lx::ViewController::make<KXComTopicFeedViewController>(topic);
        if (!community.show(page, [&] { return has_rows(latest_posts(*page)); })) {
            state.SkipWithError("the posts did not load");
            return;
        }
        lx::ViewRenderer::render_into(community.window(), surface);
    }
}
BENCHMARK(BM_OpenTopicPage)->Unit(benchmark::kMillisecond);

void BM_TopicPageScrollFrame(benchmark::State& state) {
    SeededCommunity community;
    auto topic = community.first_of<CommunityTopic>(std::make_shared<AllTopicsListRequest>(20));
    if (!topic) {
        state.SkipWithError("no seeded topic");
        return;
    }
    auto page = lx::ViewController::make<KXComTopicFeedViewController>(topic);
    // Shown untimed; scroll_frames then scrolls the latest-posts list and draws the whole page.
    if (!community.show(page, [&] { return has_rows(latest_posts(*page)); })) {
        state.SkipWithError("the posts did not load");
        return;
    }
    scroll_frames(state, *page->view(), latest_posts(*page));
}
BENCHMARK(BM_TopicPageScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppDelegate.h"
#include "app/WTabBarController.h"
#include "bench/FirstRecord.h"
#include "bench/support/SmokeRun.h"
#include "community/editors/KXComEditTextView.h"
#include "community/editors/KXComEditViewController.h"
#include "community/editors/KXComEmojiKeyboardView.h"
#include "community/editors/KXComEmojiPictures.h"
#include "community/feeds/KXComFeedDetailViewController.h"
#include "community/feeds/KXComHomeFeedViewController.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/messages/KXComCommentMenuViewController.h"
#include "community/messages/KXComNoticeSystemViewController.h"
#include "community/messages/KXComPrivateChatTableViewController.h"
#include "community/messages/KXComPrivateLetterTableViewController.h"
#include "community/users/KXComFindViewController.h"
#include "community/users/KXComSearchViewController.h"
#include "community/users/KXComTopicFeedViewController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "datascreens/WDetailOpening.h"
#include "datascreens/WHeroRankViewController.h"
#include "datascreens/WHeroSkinViewController.h"
#include "datascreens/WMainDataViewController.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/host/Driver.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/HostOptions.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "services/AdvertisingIdentifier.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityUserAccount.h"
#include "services/community/CommunityWriteRequests.h"
#include "services/community/backend/CommunityBackendSeed.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"
#include "toolkit/WBaseNavigationController.h"

// Every screen of the application as a player meets it: the real application, launched
// headless at scale 2 by its own delegate in a home of its own, logged in as a guest, on the
// seeded community with three additions (a post with 30 comments, 30 letters to 官方助手 and a
// 60-section HTML post of about 16 KB). Each case reports main-thread CPU time in ms:
// `redraw_ms` for a full redraw of the window, `frame_ms` for a frame that scrolls the screen's
// main scroll view by 16 points (the screen's own motion where it has one: typing, a sliding
// page; a redraw where nothing moves) and `worst_ms` for the worst of 60 such frames.
//
// Run it alone (--benchmark_filter=BM_EveryScreen): while a case runs the host's manual clock,
// device and application are the process's.

namespace {

constexpr const char* kAssistant = "5c7a20000000000000000002";
constexpr const char* kSeededUser = "5c7a20000000000000000011";
constexpr const char* kPlainPost = "5c7a40000000000000000011";
constexpr const char* kSeededHtmlPost = "5c7a4000000000000000000e";
constexpr const char* kCommentedPost = "5c7a4000000000000000ff01";
constexpr const char* kLongHtmlPost = "5c7a4000000000000000ff02";
constexpr int kFrames = 60;
constexpr double kScrollStep = 16;

double thread_cpu_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// This thread's CPU for a run of frames: their mean and the worst.
class FrameTimes {
public:
    void time(const std::function<void()>& frame) {
        const double start = thread_cpu_ms();
        frame();
        const double took = thread_cpu_ms() - start;
        total_ += took;
        worst_ = std::max(worst_, took);
        ++count_;
    }
    double mean() const { return total_ / static_cast<double>(std::max<int64_t>(count_, 1)); }
    double worst() const { return worst_; }

private:
    double total_ = 0;
    double worst_ = 0;
    int64_t count_ = 0;
};

// A post of 60 sections as a guide writer formats one: heading, paragraphs with bold words and
// a link, a list; about 16 KB.
std::string long_html() {
    std::string html;
    for (int section = 1; section <= 60; ++section) {
        const std::string n = std::to_string(section);
        html +=
            "<h3>第" + n + "节：对线</h3><p>开局先清红区，四级后留意河道，<b>惩击</b>留给暴君。";
        html += "<a href=\"https://example.com/" + n + "\">出装</a></p><ul><li>先刷野</li></ul>";
    }
    return html;
}

// The shipped seed with the bench's own posts and comments added.
nlohmann::json grown_seed() {
    auto text = lx::FileSystem::read_file(EmbeddedCommunityBackend::default_seed_path(),
                                          CommunityBackendSeed::kMaxSeedBytes);
    nlohmann::json seed = nlohmann::json::parse(text.value_or("{}"), nullptr, false);
    if (!seed.is_object())
        return {};
    nlohmann::json commented;
    nlohmann::json html;
    for (const auto& feed : seed["feeds"]) {
        if (feed.value("id", "") == kPlainPost)
            commented = feed;
        if (feed.value("id", "") == kSeededHtmlPost)
            html = feed;
    }
    commented["id"] = kCommentedPost;
    commented["text"] = "今晚的排位有人一起吗？说说你们最近的上分英雄。";
    commented["age_minutes"] = 1;
    seed["feeds"].push_back(commented);
    html["id"] = kLongHtmlPost;
    html["rich_text"] = long_html();
    html["age_minutes"] = 2;
    seed["feeds"].push_back(html);
    for (int i = 0; i < 30; ++i) {
        char id[25];
        std::snprintf(id, sizeof id, "5c7a6000000000000000ff%02x", i);
        seed["comments"].push_back({{"id", id},
                                    {"feed", kCommentedPost},
                                    {"creator", i % 2 ? kSeededUser : kAssistant},
                                    {"content", "第" + std::to_string(i + 1) +
                                                    "楼：李白打野很强，记得先拿蓝，四级去抓中路。"},
                                    {"age_minutes", 30 - i}});
    }
    return seed;
}

// The application, launched headless while this lives, in a home made once per process and
// kept (store, guest account and letters) from one case to the next.
class RunningApp {
public:
    RunningApp() : previous_home_(lx::AppPaths::home()) {
        lx::AppPaths::set_home(home());
        auto& settings = lx::Settings::shared();
        settings.reset();
        for (const char* site : {"official_site_url", "news_site_url", "video_api_url"})
            settings.set(site, "http://127.0.0.1:1");
        settings.set("baidu_ad_url", "");
        settings.set("qq_ad_url", "");
        WGlobalDataMng::shareInstance().initPara();
        CommunityService::reset();
        if (auto backend =
                std::dynamic_pointer_cast<EmbeddedCommunityBackend>(CommunityService::backend()))
            backend->set_seed_path(seed_path());
        lx::HostOptions options;
        options.headless = true;
        options.scale = 2;
        host_ = std::make_unique<lx::HeadlessHost>(options);
        delegate_ = std::make_shared<AppDelegate>();
        if (!host_->launch(delegate_, &failure_))
            return;
        failure_.clear();
        if (!log_in())
            failure_ = "the guest login failed";
        else if (!write_letters())
            failure_ = "the letters to 官方助手 were not sent";
    }
    ~RunningApp() {
        host_.reset();
        delegate_.reset();
        CommunityService::reset();
        lx::Settings::shared().reset();
        lx::AppPaths::set_home(previous_home_);
    }

    // Why the application is not ready: empty when it launched, logged in and wrote.
    const std::string& failure() const { return failure_; }
    lx::HeadlessHost& host() { return *host_; }
    lx::Window& window() { return *host_->window(); }
    lx::Driver& driver() { return host_->driver(); }
    void pass(double seconds = 1) { host_->pass_time(seconds); }

    WTabBarController& shell() {
        return dynamic_cast<WTabBarController&>(*window().root_view_controller());
    }
    void show_tab(int index) {
        shell().touchWTabBarAtIndex(index);
        pass();
    }
    const std::shared_ptr<WBaseNavigationController>& tab(int index) {
        return shell().arrayViewControllers().at(static_cast<size_t>(index));
    }
    // Pushes onto the game-data tab, as its screens open one another.
    void push_on_data_tab(const std::shared_ptr<lx::ViewController>& screen) {
        show_tab(WTabBarController::kLaunchTabIndex);
        tab(WTabBarController::kLaunchTabIndex)->push(screen, false);
        pass(2);
    }
    // Presents a community screen in the community's navigation controller over the shell.
    void present(const std::shared_ptr<lx::ViewController>& screen) {
        shell().present(lx::ViewController::make<KXComNavigationController>(screen), false);
        pass(2);
    }

    template <class Record>
    std::shared_ptr<Record> first_of(const std::shared_ptr<CommunityListRequest>& request) {
        return first_record_of<Record>(request);
    }
    std::shared_ptr<CommunityFeed> post(const std::string& id) {
        return first_of<CommunityFeed>(
            std::make_shared<OneFeedRequest>(id, nlohmann::json::object()));
    }
    std::shared_ptr<CommunityUser> user(const std::string& id) {
        return first_of<CommunityUser>(std::make_shared<UserProfileRequest>(id, ""));
    }

private:
    static const std::filesystem::path& home() {
        static const std::filesystem::path path = [] {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "lingxi-every-screen-XXXXXX").string();
            std::filesystem::path made = ::mkdtemp(pattern.data()) ? pattern : "";
            std::atexit([] { lx::FileSystem::remove_all(home()); });
            return made;
        }();
        return path;
    }
    // The grown seed in a folder of its own beside links to the shipped seed's pictures, which
    // the loader reads from the seed's folder.
    static std::filesystem::path seed_path() {
        const auto folder = home() / "bench-seed";
        const auto path = folder / "seed.json";
        if (std::filesystem::exists(path))
            return path;
        lx::FileSystem::create_directories(folder);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(
                 EmbeddedCommunityBackend::default_seed_path().parent_path(), error)) {
            if (entry.path().filename() != "seed.json")
                std::filesystem::create_symlink(entry.path(), folder / entry.path().filename(),
                                                error);
        }
        lx::FileSystem::write_file_atomic(path, grown_seed().dump());
        return path;
    }

    bool log_in() {
        if (KXComLoginManager::isLogin())
            return true;
        std::shared_ptr<CommunityUser> user;
        bool done = false;
        // As the login screen's quick login does: the install's own secret proves the guest.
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
        pass();
        return KXComLoginManager::isLogin();
    }

    // 30 letters to 官方助手, once per home.
    bool write_letters() {
        static bool written = false;
        if (written)
            return true;
        auto assistant = user(kAssistant);
        if (!assistant)
            return false;
        for (int i = 0; i < 30; ++i) {
            bool done = false;
            bool sent = false;
            CommunityWriteRequests::sendPrivateMessage(
                "第" + std::to_string(i + 1) + "封：请问排位掉分后多久能恢复匹配？", assistant,
                [&](auto message, auto) {
                    sent = message != nullptr;
                    done = true;
                });
            lx::RunLoop::main().run_until([&] { return done; }, 30);
            if (!sent)
                return false;
        }
        written = true;
        return true;
    }

    std::filesystem::path previous_home_;
    std::unique_ptr<lx::HeadlessHost> host_;
    std::shared_ptr<AppDelegate> delegate_;
    std::string failure_ = "not launched";
};

// The largest shown scroll view whose content reaches beyond it: the screen's main list.
lx::ScrollView* main_scroll_view(lx::Driver& driver, lx::View& root) {
    lx::ScrollView* best = nullptr;
    double best_area = 0;
    std::function<void(lx::View&)> visit = [&](lx::View& view) {
        if (auto* scroll = dynamic_cast<lx::ScrollView*>(&view)) {
            const auto shown = driver.visible_rect(*scroll);
            const bool overflows =
                scroll->maximum_content_offset().y > scroll->minimum_content_offset().y;
            if (shown && overflows && shown->width() * shown->height() > best_area) {
                best = scroll;
                best_area = shown->width() * shown->height();
            }
        }
        for (const auto& child : view.subviews())
            visit(*child);
    };
    visit(root);
    return best;
}

// A frame's time on the host's clock; what falls due in it runs in the frame's drain.
void pass_a_frame() {
    if (auto clock = std::dynamic_pointer_cast<lx::ManualClock>(lx::Clock::current()))
        clock->advance(lx::Driver::kFrame);
}

// A 16-point step down the scroll view, back to the top at its end.
std::function<void()> scroll_down(lx::ScrollView& scroll) {
    return [&scroll] {
        double y = scroll.content_offset().y + kScrollStep;
        if (y > scroll.maximum_content_offset().y)
            y = scroll.minimum_content_offset().y;
        scroll.set_content_offset({scroll.content_offset().x, y});
    };
}

// Draws the window the way a shown frame does: what was posted, layout and drawing.
std::function<void()> window_drawing(RunningApp& app) {
    auto& window = app.window();
    auto surface = std::make_shared<lx::ImageSurface>(window.bounds().size, 2);
    return [&window, surface] {
        lx::RunLoop::main().drain();
        window.layout_if_needed();
        lx::ViewRenderer::render_into(window, *surface);
    };
}

// Frames of the motion and its drawing, all on this thread's clock.
void measure(benchmark::State& state, RunningApp& app, std::function<void()> motion) {
    const auto draw = window_drawing(app);
    draw();
    FrameTimes redraws, frames;
    for (auto _ : state) {
        redraws.time(draw);
        for (int i = 0; i < kFrames; ++i) {
            frames.time([&] {
                if (motion)
                    motion();
                draw();
            });
        }
    }
    state.counters["redraw_ms"] = redraws.mean();
    state.counters["frame_ms"] = frames.mean();
    state.counters["worst_ms"] = frames.worst();
}

// Opens a screen in the running application and answers the motion of its frames.
using Opening = std::function<std::function<void()>(RunningApp& app)>;

// The post editor's emoji keyboard slid `step` points sideways a frame, back to the first page
// at the end. The keyboard makes its keys' pictures a few a frame as the clock moves: each slide
// lets a frame's time pass, as a window's frames do.
Opening emoji_pages(double step) {
    return [step](RunningApp& app) -> std::function<void()> {
        auto editor = KXComEditViewController::init();
        app.present(editor);
        editor->showEmojiKeyboardView();
        app.pass();
        auto& pages = *editor->emojiKeyboardView()->emojiPagesScrollView();
        return [&pages, step] {
            pass_a_frame();
            double x = pages.content_offset().x + step;
            if (x > pages.maximum_content_offset().x)
                x = 0;
            pages.set_content_offset({x, 0});
        };
    };
}

// The post editor opened afresh, as a player opens it, and the 60 frames after, each with a
// frame's time passing on the host's clock: `open_ms` is the frame that loads the editor and
// first draws it; `frame_ms` and `worst_ms` are the frames after, in which the editor's emoji
// keyboard makes its keys' pictures (three a frame from the editor's loading on) and then
// pushes cairo's holdovers out. The editor before is closed first, and its pictures go with it,
// so every opening makes them all; a run in which they outlive it, or are not all made within
// the 60 frames, stops with an error.
void editor_opening(benchmark::State& state) {
    RunningApp app;
    if (!app.failure().empty()) {
        state.SkipWithError(app.failure().c_str());
        return;
    }
    const auto draw = window_drawing(app);
    draw();
    std::weak_ptr<KXComEmojiPictures> previous;
    FrameTimes openings, frames;
    for (auto _ : state) {
        if (app.shell().presented_view_controller()) {
            app.shell().dismiss(false);
            app.pass();
        }
        if (!previous.expired()) {
            state.SkipWithError("the emoji pictures outlived their editor");
            return;
        }
        std::shared_ptr<KXComEditViewController> editor;
        openings.time([&] {
            pass_a_frame();
            editor = KXComEditViewController::init();
            app.shell().present(lx::ViewController::make<KXComNavigationController>(editor), false);
            draw();
        });
        for (int i = 0; i < kFrames; ++i) {
            frames.time([&] {
                pass_a_frame();
                draw();
            });
        }
        auto pictures = KXComEmojiPictures::shared(2);
        previous = pictures;
        auto keyboard = editor->emojiKeyboardView();
        const auto& emoji = keyboard->emojis().at(keyboard->category());
        if (std::any_of(emoji.begin(), emoji.end(),
                        [&](const std::string& one) { return !pictures->picture(one); })) {
            state.SkipWithError("the emoji pictures were not all made in 60 frames");
            return;
        }
    }
    state.counters["open_ms"] = openings.mean();
    state.counters["frame_ms"] = frames.mean();
    state.counters["worst_ms"] = frames.worst();
}

std::function<void()> scroll_main_list(RunningApp& app) {
    auto* scroll = main_scroll_view(app.driver(), app.window());
    return scroll ? scroll_down(*scroll) : std::function<void()>();
}

void run_screen(benchmark::State& state, const Opening& open) {
    RunningApp app;
    if (!app.failure().empty()) {
        state.SkipWithError(app.failure().c_str());
        return;
    }
    auto motion = open(app);
    measure(state, app, std::move(motion));
}

WMainDataViewController& data_home(RunningApp& app) {
    return dynamic_cast<WMainDataViewController&>(
        *app.tab(WTabBarController::kLaunchTabIndex)->view_controllers().front());
}

Opening data_page(int page) {
    return [page](RunningApp& app) {
        data_home(app).showTab(page);
        app.pass();
        return scroll_main_list(app);
    };
}

Opening pushed_on_data_tab(std::function<std::shared_ptr<lx::ViewController>()> make) {
    return [make](RunningApp& app) {
        app.push_on_data_tab(make());
        return scroll_main_list(app);
    };
}

Opening tab_root(int index) {
    return [index](RunningApp& app) {
        app.show_tab(index);
        app.pass(2);
        return scroll_main_list(app);
    };
}

Opening community_home(int tab) {
    return [tab](RunningApp& app) {
        auto home = lx::ViewController::make<KXComHomeFeedViewController>();
        app.present(home);
        home->horizonCollectionView_didSelectedColumn(*home->menuView(), tab);
        app.pass(2);
        return scroll_main_list(app);
    };
}

Opening community_screen(std::function<std::shared_ptr<lx::ViewController>(RunningApp& app)> make) {
    return [make](RunningApp& app) {
        app.present(make(app));
        return scroll_main_list(app);
    };
}

Opening post_detail(const char* id) {
    return community_screen([id](RunningApp& app) {
        return lx::ViewController::make<KXComFeedDetailViewController>(app.post(id));
    });
}

void register_screens() {
    const std::vector<std::pair<const char*, Opening>> screens = {
        {"heroes", data_page(0)},
        {"items", data_page(1)},
        {"runes", data_page(2)},
        {"hero_detail", pushed_on_data_tab([] {
             return WDetailOpening::hero_detail(
                 WHeroDataMng::shareInstance().array_hero()->front());
         })},
        {"ranking",
         pushed_on_data_tab([] { return lx::ViewController::make<WHeroRankViewController>(); })},
        {"skins",
         pushed_on_data_tab([] { return lx::ViewController::make<WHeroSkinViewController>(); })},
        {"guides_offline", tab_root(1)},
        {"videos_offline", tab_root(0)},
        {"original", tab_root(3)},
        {"play_together", tab_root(4)},
        {"community_hot", community_home(KXComHomeFeedViewController::HotTab)},
        {"community_recommended", community_home(KXComHomeFeedViewController::RecommendTab)},
        {"community_following", community_home(KXComHomeFeedViewController::FollowingTab)},
        {"community_topics", community_home(KXComHomeFeedViewController::TopicTab)},
        {"post_plain", post_detail(kPlainPost)},
        {"post_30_comments", post_detail(kCommentedPost)},
        {"post_long_html", post_detail(kLongHtmlPost)},
        {"user_centre", community_screen([](RunningApp& app) {
             return lx::ViewController::make<KXComUserCenterViewController>(app.user(kSeededUser));
         })},
        {"topic_page", community_screen([](RunningApp& app) {
             return lx::ViewController::make<KXComTopicFeedViewController>(
                 app.first_of<CommunityTopic>(std::make_shared<AllTopicsListRequest>(20)));
         })},
        {"search_results",
         [](RunningApp& app) {
             auto search = lx::ViewController::make<KXComSearchViewController>();
             app.present(search);
             search->searchFeedsWithKeyWord("李白");
             search->noAction();
             app.pass(2);
             return scroll_main_list(app);
         }},
        {"discover", community_screen([](RunningApp&) {
             return lx::ViewController::make<KXComFindViewController>();
         })},
        {"notices_hub", community_screen([](RunningApp&) {
             return lx::ViewController::make<KXComNoticeSystemViewController>();
         })},
        {"comments_list", community_screen([](RunningApp&) {
             return lx::ViewController::make<KXComCommentMenuViewController>();
         })},
        {"letters", community_screen([](RunningApp&) {
             return lx::ViewController::make<KXComPrivateLetterTableViewController>();
         })},
        {"private_chat", community_screen([](RunningApp& app) {
             return lx::ViewController::make<KXComPrivateChatTableViewController>(
                 app.user(kAssistant));
         })},
        {"editor_typing",
         [](RunningApp& app) -> std::function<void()> {
             app.present(KXComEditViewController::init());
             int typed = 0;
             return [typed]() mutable {
                 // A line of text, then erased, so the text view's size stays a phone's.
                 if (++typed % 40 == 0) {
                     for (int i = 1; i < 40; ++i)
                         lx::TextInput::delete_backward();
                 } else {
                     lx::TextInput::insert_text("李");
                 }
             };
         }},
        {"emoji_page_slide", emoji_pages(kScrollStep)},
        // An ordinary flick: a page in 12 frames.
        {"emoji_page_flick", emoji_pages(375.0 / 12)},
    };
    for (const auto& screen : screens) {
        benchmark::RegisterBenchmark(
            (std::string("BM_EveryScreen/") + screen.first).c_str(),
            [open = screen.second](benchmark::State& state) { run_screen(state, open); })
            ->Iterations(lx::bench::iterations(3))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_EveryScreen/editor_opening", editor_opening)
        // The second opening checks that the first editor's emoji pictures went with it.
        ->Iterations(lx::bench::iterations(5, 2))
        ->Unit(benchmark::kMillisecond);
}

const bool registered = (register_screens(), true);

}  // namespace

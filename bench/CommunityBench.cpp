/*
 * Times the community service end to end inside the process: each benchmark builds a throwaway
 * home with CommunityBenchHome, logs in a guest through the client and then times requests
 * answered by the embedded backend. Replies arrive through callbacks that set a local flag, and
 * wait runs the main run loop until that flag turns true or the limit passes. The home object must
 * outlive everything a benchmark starts, because its destructor drains the main loop before it
 * resets the service and settings and removes the folder.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityHttpApi.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUserAccount.h"
#include "services/community/CommunityWriteRequests.h"
#include "services/community/backend/CommunityEnvelope.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"

namespace {

// A fresh app home and community for one benchmark, with the shipped settings (scrypt N 2^15)
// unless a benchmark changes them.
class CommunityBenchHome {
public:
    // The home is set before the settings and the service are reset, so both are reset against the
    // new folder; if mkdtemp fails, home_ stays empty, set_home gets an empty path and the
    // destructor removes nothing.
    CommunityBenchHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lingxi-community-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            home_ = pattern;
        lx::AppPaths::set_home(home_);
        lx::Settings::shared().reset();
        // Seeding is left as this setting gives it; BM_CommunityOpenStoreWithSeed forces seed on
        // in its own config instead.
        lx::Settings::shared().set("community_seed", "0");
        CommunityService::reset();
        auto& settings = lx::Settings::shared();
        // The keys are read after the reset, so the session gets the shipped values rather than a
        // developer's.
        CommunitySession::shareInstance().setAppKey_withAppSecret(
            settings.string("analytics_phone_app_key"), settings.string("community_app_secret"));
    }

    ~CommunityBenchHome() {
        // Runs any work still posted while the service, settings and home it was made against
        // still exist, before they are torn down in the reverse order of the constructor.
        lx::RunLoop::main().drain();
        CommunityService::reset();
        lx::Settings::shared().reset();
        lx::AppPaths::set_home({});
        if (!home_.empty())
            lx::FileSystem::remove_all(home_);
    }

    const std::filesystem::path& home() const { return home_; }

private:
    std::filesystem::path home_;
};

bool wait(const bool& done) {
    // The result is true only if the flag turned true within the limit of 60; post ignores it and
    // simply returns whatever feed was set, null on a time-out.
    return lx::RunLoop::main().run_until([&] { return done; }, 60);
}

// Succeeds only when the reply carries a user and no error and arrives in time; only a name is
// given, so the client's own guest path supplies the rest.
bool login_guest() {
    bool done = false;
    bool ok = false;
    CommunityUserAccount account;
    account.name = "测速玩家";
    CommunityWriteRequests::login(account, [&](auto user, auto error) {
        ok = user && !error;
        done = true;
    });
    return wait(done) && ok;
}

std::shared_ptr<CommunityFeed> post(const std::string& text) {
    bool done = false;
    std::shared_ptr<CommunityFeed> feed;
    CommunityFeedDraft draft;
    draft.text = text;
    CommunityWriteRequests::postFeed(draft, [&](auto items, auto) {
        // An empty reply, or a first item that is not a CommunityFeed, leaves feed null.
        if (items && !items->empty())
            feed = std::dynamic_pointer_cast<CommunityFeed>(items->front());
        done = true;
    });
    wait(done);
    return feed;
}

// The first page of the newest posts with 10,000 posts stored: from the client's call to the
// reply merged into live records.
void BM_CommunityNewFeedsFirstPage(benchmark::State& state) {
    CommunityBenchHome home;
    if (!login_guest()) {
        state.SkipWithError("login failed");
        return;
    }
    // Filled through the backend's own handler, without the client's round trips.
    auto backend = std::dynamic_pointer_cast<EmbeddedCommunityBackend>(CommunityService::backend());
    // Taken after the login so the token is the guest's and the backend accepts the posts.
    const auto credentials = CommunitySession::shareInstance().credentials();
    // One timestamp in milliseconds for all 10,000 requests.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    for (int i = 0; i < 10000; ++i) {
        backend->handle(CommunityEnvelope::make_request(
            "feed.post", {{"text", "第" + std::to_string(i) + "条帖子 #出装分享#"}},
            credentials.app_key, credentials.app_secret, now, credentials.install_id,
            credentials.token));
    }
    // One request object serves every iteration; each fetchFirstPage asks for the first page
    // again, and the 20 here is the size checked below.
    auto request = std::make_shared<NewFeedsListRequest>(20);
    for (auto _ : state) {
        bool done = false;
        size_t count = 0;
        request->fetchFirstPage([&](auto items, bool, auto) {
            count = items ? items->size() : 0;
            done = true;
        });
        wait(done);
        if (count != 20)
            state.SkipWithError("short page");
    }
}
BENCHMARK(BM_CommunityNewFeedsFirstPage)->Unit(benchmark::kMillisecond);

// A like and its undo, each a full round trip through the client.
void BM_CommunityLikeRoundTrip(benchmark::State& state) {
    CommunityBenchHome home;
    if (!login_guest()) {
        state.SkipWithError("login failed");
        return;
    }
    auto feed = post("点赞测速");
    // Alternates, so odd iterations like and even ones undo; an even iteration count leaves the
    // post unliked.
    bool like = true;
    for (auto _ : state) {
        bool done = false;
        CommunityWriteRequests::likeFeed(feed, like, [&](auto) { done = true; });
        wait(done);
        like = !like;
    }
}
BENCHMARK(BM_CommunityLikeRoundTrip)->Unit(benchmark::kMicrosecond);

// Opening a new backend store and loading the first-run demo content into it.
void BM_CommunityOpenStoreWithSeed(benchmark::State& state) {
    CommunityBenchHome home;
    auto config = CommunityBackendConfig::from_settings();
    config.seed = true;
    int round = 0;
    for (auto _ : state) {
        // A new file per iteration (store0.sqlite, store1.sqlite, ...), so every iteration opens
        // an empty store and loads the seed instead of reopening one already seeded.
        EmbeddedCommunityBackend backend(
            home.home() / ("store" + std::to_string(round++) + ".sqlite"), config);
        auto reply = backend.handle(CommunityEnvelope::make_request(
            "topic.all", {{"count", 30}}, config.app_key, config.app_secret,
            std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count(),
            "bench", ""));
        // With count 30 the seeded topic list is expected to hold exactly 8 topics; any other size
        // is reported as a failed seed.
        if (reply["data"]["items"].size() != 8)
            state.SkipWithError("the seed did not load");
    }
}
BENCHMARK(BM_CommunityOpenStoreWithSeed)->Unit(benchmark::kMillisecond);

// A guest login through the client: the install secret proves the account.
void BM_CommunityGuestLogin(benchmark::State& state) {
    CommunityBenchHome home;
    for (auto _ : state) {
        // Every iteration logs in again in the same home, so all but the first time a login for an
        // existing guest.
        if (!login_guest())
            state.SkipWithError("login failed");
    }
}
BENCHMARK(BM_CommunityGuestLogin)->Unit(benchmark::kMillisecond);

// An e-mail login with the shipped scrypt cost: the password check dominates.
void BM_CommunityEmailLogin(benchmark::State& state) {
    CommunityBenchHome home;
    bool done = false;
    // The sign-up is outside the timed loop and its result is not checked; a failed sign-up shows
    // as the non-200 status below.
    CommunityHttpApi::signUp("bench@example.com", "abc123", "测速邮箱",
                             [&](auto&&...) { done = true; });
    wait(done);
    for (auto _ : state) {
        bool answered = false;
        CommunityHttpApi::loginWithEmail("bench@example.com", "abc123",
                                         [&](const auto&, int status, const auto&) {
                                             if (status != 200)
                                                 state.SkipWithError("login failed");
                                             answered = true;
                                         });
        wait(answered);
    }
}
BENCHMARK(BM_CommunityEmailLogin)->Unit(benchmark::kMillisecond);

}  // namespace

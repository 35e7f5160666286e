/*
 * Gives each community test a fresh embedded backend over a fresh app home, and offers blocking
 * helpers that turn the community's asynchronous calls into plain returns. SetUp builds on the
 * app-home fixture, sets the settings the backend reads, resets the service and then hands the
 * session its app key. TearDown resets the service before the home goes away. Each helper starts a
 * call with a completion that records the result and sets a local flag, then runs the main loop
 * until the flag is set or 20 seconds pass.
 */
#include "tests/support/CommunityTest.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityStore.h"
#include "services/community/CommunityUserAccount.h"
#include "services/community/CommunityWriteRequests.h"

namespace lx::test {

void CommunityTest::SetUp() {
    AppHomeTest::SetUp();
    auto& settings = Settings::shared();
    // Both values are set before CommunityService::reset below, together with the drain of the
    // main loop that comes first.
    settings.set("community_seed", "0");
    settings.set("community_scrypt_n", "1024");
    RunLoop::main().drain();
    CommunityService::reset();
    CommunitySession::shareInstance().setAppKey_withAppSecret(
        settings.string("analytics_phone_app_key"), settings.string("community_app_secret"));
}

void CommunityTest::TearDown() {
    RunLoop::main().drain();
    CommunityService::reset();
    AppHomeTest::TearDown();
}

void CommunityTest::use_seeded_community() {
    Settings::shared().set("community_seed", "1");
    CommunityService::setBackend(nullptr);
}

void CommunityTest::close_community() {
    Settings::shared().set("community_open", "0");
    CommunityService::reset();
    // After the reset the app key is given to the session again, as SetUp does.
    CommunitySession::shareInstance().setAppKey_withAppSecret(
        Settings::shared().string("analytics_phone_app_key"),
        Settings::shared().string("community_app_secret"));
}

bool CommunityTest::wait_for(const std::function<bool()>& predicate) {
    return RunLoop::main().run_until(predicate, 20);
}

std::shared_ptr<CommunityUser> CommunityTest::login_guest(const std::string& name) {
    // Each guest is another install: a new secret proves a new account.
    if (install_++ > 0) {
        CommunitySession::shareInstance().dropLogin();
        CommunityStore::shared().set_value("install_secret", std::nullopt);
    }
    CommunityUserAccount account;
    account.name = name;
    std::shared_ptr<CommunityUser> user;
    bool done = false;
    CommunityWriteRequests::login(
        account, [&](std::shared_ptr<CommunityUser> u, std::optional<lx::Error> error) {
            // The streamed error->code is only evaluated when the expectation fails, that is when
            // error holds a value.
            EXPECT_FALSE(error) << error->code;
            user = u;
            done = true;
        });
    // When the wait times out the test is failed and user is still null when returned.
    EXPECT_TRUE(wait_for([&] { return done; }));
    return user;
}

std::shared_ptr<CommunityFeed> CommunityTest::post(const std::string& text) {
    CommunityFeedDraft draft;
    draft.text = text;
    std::shared_ptr<CommunityFeed> feed;
    bool done = false;
    CommunityWriteRequests::postFeed(
        draft, [&](std::optional<CommunityItems> items, std::optional<lx::Error> error) {
            EXPECT_FALSE(error) << error->code;
            // Only the first item is taken as the new post. A missing or empty list, or a first
            // item that is not a feed, leaves feed null.
            if (items && !items->empty())
                feed = std::dynamic_pointer_cast<CommunityFeed>(items->front());
            done = true;
        });
    EXPECT_TRUE(wait_for([&] { return done; }));
    return feed;
}

namespace {

// Shared by both page helpers. The completion moves items, the more-pages flag and the error into
// page. On a timeout the default Page comes back: no items, has_next false and no error.
CommunityTest::Page fetch(const std::shared_ptr<CommunityListRequest>& request, bool first) {
    CommunityTest::Page page;
    bool done = false;
    auto completion = [&](std::optional<CommunityItems> items, bool has_next,
                          std::optional<lx::Error> error) {
        page = {std::move(items), has_next, std::move(error)};
        done = true;
    };
    if (first)
        request->fetchFirstPage(completion);
    else
        request->fetchNextPage(completion);
    EXPECT_TRUE(RunLoop::main().run_until([&] { return done; }, 20));
    return page;
}

}  // namespace

CommunityTest::Page CommunityTest::first_page(
    const std::shared_ptr<CommunityListRequest>& request) {
    return fetch(request, true);
}

CommunityTest::Page CommunityTest::next_page(const std::shared_ptr<CommunityListRequest>& request) {
    return fetch(request, false);
}

// Works for any call that takes an error-only completion: call receives the recorder. The returned
// optional is empty both on success and on a timeout, which the EXPECT reports.
std::optional<lx::Error> CommunityTest::wait_done(
    const std::function<void(std::function<void(std::optional<lx::Error>)>)>& call) {
    std::optional<lx::Error> result;
    bool done = false;
    call([&](std::optional<lx::Error> error) {
        result = std::move(error);
        done = true;
    });
    EXPECT_TRUE(wait_for([&] { return done; }));
    return result;
}

}  // namespace lx::test

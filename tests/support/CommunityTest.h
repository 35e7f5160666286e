#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequest.h"
#include "tests/support/AppHomeTest.h"

namespace lx::test {

// A fresh community for each test: a new app home, the embedded backend with no demo content
// and cheap password hashing, and a session that starts logged out.
class CommunityTest : public AppHomeTest {
public:
    struct Page {
        std::optional<CommunityItems> items;
        bool has_next = false;
        std::optional<lx::Error> error;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main loop until the predicate holds (at most 20 seconds); false when it did not.
    static bool wait_for(const std::function<bool()>& predicate);

    // The embedded backend again, this time with the demo content (users, topics, posts).
    static void use_seeded_community();
    // The community closed by its server from now on: a new backend that refuses every
    // request with 70017, with the session's app key given again as the app gives it.
    static void close_community();
    // A guest login as a new install (a fresh install secret); fails the test on an error.
    std::shared_ptr<CommunityUser> login_guest(const std::string& name);
    std::shared_ptr<CommunityFeed> post(const std::string& text);

    static Page first_page(const std::shared_ptr<CommunityListRequest>& request);
    static Page next_page(const std::shared_ptr<CommunityListRequest>& request);
    static std::optional<lx::Error> wait_done(
        const std::function<void(std::function<void(std::optional<lx::Error>)>)>& call);

    int install_ = 0;
};

}  // namespace lx::test

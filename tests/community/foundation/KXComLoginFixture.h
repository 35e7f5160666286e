#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComViewController.h"
#include "services/SocialShareService.h"
#include "tests/community/foundation/KXComUiTest.h"
#include "tests/support/FixtureServer.h"

class KXComLoginViewController;

namespace lx::test {

// The login screens on a community screen shown as the window's root, with the app's own login
// handler, and a QQ platform whose authorisation the test answers.
class KXComLoginFixture : public KXComUiTest {
protected:
    // What a gate call heard: how often, and the last user and error.
    struct Heard {
        int calls = 0;
        std::shared_ptr<CommunityUser> user;
        std::optional<lx::Error> error;
    };

    void SetUp() override;
    void TearDown() override;

    KXComViewController& root() { return *root_; }
    const std::shared_ptr<KXComViewController>& root_ref() const { return root_; }

    static KXComLoginManager::LoginCompletion hear(Heard& heard);
    // Asks the gate for a login from the root screen and answers the login screen it showed.
    std::shared_ptr<KXComLoginViewController> open_login(Heard& heard);
    // The top screen of the top-most presented navigation stack (or the root).
    std::shared_ptr<lx::ViewController> top_screen();
    template <typename Screen>
    std::shared_ptr<Screen> top_as() {
        return std::dynamic_pointer_cast<Screen>(top_screen());
    }

    // A first login's walk: account settings, recommended topics ("下一步"), recommended users
    // ("完成"), until `back_to` (the root screen when none) is on top again.
    void walk_first_login(std::shared_ptr<ViewController> back_to = nullptr);
    // Runs the main loop and the animations until the predicate holds (20 seconds at most).
    bool until(const std::function<bool()>& predicate);
    bool tap_text(const std::string& text);
    // Lets the toasts on show go, runs the action, and answers the toast it left ("" for none).
    std::string toast_after(const std::function<void()>& action);

    // The QQ platform answers the next login with this response (200 with the token and the
    // user's information, or another code); the verifier accepts only "good-token".
    void answer_qq(int code, const std::string& token, const std::string& screen_name);
    int qq_logins() const { return qq_logins_; }

private:
    std::shared_ptr<KXComViewController> root_;
    std::unique_ptr<FixtureServer> verifier_;
    SocialResponse qq_response_;
    int qq_logins_ = 0;
};

}  // namespace lx::test

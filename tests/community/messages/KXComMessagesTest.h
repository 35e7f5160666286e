#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityPrivateLetter.h"
#include "services/community/CommunityUser.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {

// The message screens against the embedded backend: guest accounts that can log in again, the
// community writes that make notices, and a navigation stack to show a screen in.
class KXComMessagesTest : public KXComUiTest {
protected:
    struct Account {
        std::shared_ptr<CommunityUser> user;
        std::string secret;
    };

    // A new guest account, logged in.
    Account new_account(const std::string& name);
    // Logs in again as an earlier account.
    void switch_to(const Account& account);
    // The login user's configuration, as the app asks for it after a login.
    void request_config();
    // A seeded user by id and name (the demo content's "官方助手" may chat with anyone).
    static std::shared_ptr<CommunityUser> seeded_user(const std::string& uid,
                                                      const std::string& name);
    static constexpr const char* kAssistant = "5c7a20000000000000000002";
    static constexpr const char* kEditor = "5c7a20000000000000000001";

    std::shared_ptr<CommunityComment> comment_on(const std::shared_ptr<CommunityFeed>& feed,
                                                 const std::string& text,
                                                 const std::shared_ptr<CommunityComment>& replied);
    void like(const std::shared_ptr<CommunityFeed>& feed);
    std::shared_ptr<CommunityPrivateLetter> open_chat(const std::shared_ptr<CommunityUser>& user);
    void send_message(const std::string& text, const std::shared_ptr<CommunityUser>& to);

    // The screen as the root of a community navigation controller in the key window.
    void show(const std::shared_ptr<ViewController>& screen);
    std::shared_ptr<ViewController> top_screen();
};

}  // namespace lx::test

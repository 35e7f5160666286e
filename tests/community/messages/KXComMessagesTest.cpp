/*
 * Implements the fixture's helpers. Each helper starts one asynchronous community request and
 * blocks in wait_for until the callback sets a local flag, reporting request errors as test
 * failures. An Account pairs a guest user with the install secret stored right after its login.
 * switch_to writes that secret back before logging in again, which lets a test move between
 * accounts. show and top_screen both work on the window's root navigation controller.
 */
#include "tests/community/messages/KXComMessagesTest.h"

#include "community/foundation/KXComNavigationController.h"
#include "platform/ui/Window.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityStore.h"
#include "services/community/CommunityUserAccount.h"
#include "services/community/CommunityWriteRequests.h"

namespace lx::test {

KXComMessagesTest::Account KXComMessagesTest::new_account(const std::string& name) {
    Account account;
    account.user = login_guest(name);
    // The secret is read right after login_guest, so it belongs to this guest; if the store has no
    // value, an empty string is kept.
    account.secret = CommunityStore::shared().value("install_secret").value_or("");
    return account;
}

void KXComMessagesTest::switch_to(const Account& account) {
    // The current login is dropped and the saved secret written back before logging in with an
    // empty account; the callback then expects the earlier account's uid.
    CommunitySession::shareInstance().dropLogin();
    CommunityStore::shared().set_value("install_secret", account.secret);
    bool done = false;
    CommunityWriteRequests::login(CommunityUserAccount{}, [&](std::shared_ptr<CommunityUser> user,
                                                              std::optional<lx::Error> error) {
        EXPECT_FALSE(error);
        EXPECT_TRUE(user && user->uid == account.user->uid);
        done = true;
    });
    // In gtest, an ASSERT inside a helper returns only from the helper, so callers that must stop
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(wait_for([&] { return done; }));
}

void KXComMessagesTest::request_config() {
    bool done = false;
    CommunityWriteRequests::requestConfigData(
        [&](const nlohmann::json&, const std::optional<lx::Error>& error) {
            EXPECT_FALSE(error);
            done = true;
        });
    ASSERT_TRUE(wait_for([&] { return done; }));
}

std::shared_ptr<CommunityUser> KXComMessagesTest::seeded_user(const std::string& uid,
                                                              const std::string& name) {
    auto user = std::make_shared<CommunityUser>();
    user->uid = uid;
    user->name = name;
    return user;
}

std::shared_ptr<CommunityComment> KXComMessagesTest::comment_on(
    const std::shared_ptr<CommunityFeed>& feed,
    const std::string& text,
    const std::shared_ptr<CommunityComment>& replied) {
    // The result stays null if the callback never comes; gtest allows ASSERT only in void
    // functions, so the value-returning helpers use EXPECT.
    std::shared_ptr<CommunityComment> made;
    bool done = false;
    CommunityWriteRequests::commentFeed(
        feed, text, replied, {}, {},
        [&](std::shared_ptr<CommunityComment> comment, std::optional<lx::Error> error) {
            EXPECT_FALSE(error);
            made = comment;
            done = true;
        });
    EXPECT_TRUE(wait_for([&] { return done; }));
    return made;
}

void KXComMessagesTest::like(const std::shared_ptr<CommunityFeed>& feed) {
    // The like request is driven through the completion that wait_done hands it, and the result of
    // wait_done is expected to be falsy.
    EXPECT_FALSE(wait_done(
        [&](auto done) { CommunityWriteRequests::likeFeed(feed, true, std::move(done)); }));
}

std::shared_ptr<CommunityPrivateLetter> KXComMessagesTest::open_chat(
    const std::shared_ptr<CommunityUser>& user) {
    std::shared_ptr<CommunityPrivateLetter> letter;
    bool done = false;
    CommunityWriteRequests::openPrivateChat(
        user, [&](std::shared_ptr<CommunityPrivateLetter> l, std::optional<lx::Error> error) {
            EXPECT_FALSE(error);
            letter = l;
            done = true;
        });
    EXPECT_TRUE(wait_for([&] { return done; }));
    return letter;
}

void KXComMessagesTest::send_message(const std::string& text,
                                     const std::shared_ptr<CommunityUser>& to) {
    bool done = false;
    CommunityWriteRequests::sendPrivateMessage(
        text, to, [&](std::shared_ptr<CommunityPrivateMessage>, std::optional<lx::Error> error) {
            EXPECT_FALSE(error);
            done = true;
        });
    EXPECT_TRUE(wait_for([&] { return done; }));
}

void KXComMessagesTest::show(const std::shared_ptr<ViewController>& screen) {
    // Setting a new navigation controller as root replaces whatever was shown before; settle lets
    // the screen appear.
    window().set_root_view_controller(ViewController::make<KXComNavigationController>(screen));
    settle();
}

std::shared_ptr<ViewController> KXComMessagesTest::top_screen() {
    auto navigation =
        std::dynamic_pointer_cast<NavigationController>(window().root_view_controller());
    // The result is null when the root is not a navigation controller or has no screen on top.
    return navigation ? navigation->top_view_controller() : nullptr;
}

}  // namespace lx::test

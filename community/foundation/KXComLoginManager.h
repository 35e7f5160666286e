#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityUserAccount.h"

namespace lx {
class ViewController;
}
class KXComLoginFlow;

// What the login gate hands on to the app's login handler. Each operation is optional: a
// handler that lacks one leaves it empty.
struct KXComLoginDelegate {
    std::function<void(const std::string& app_key)> setAppKey;
    std::function<bool(const std::string& url)> handleOpenURL;
    // Shows the login screen over the given screen.
    std::function<void(const std::shared_ptr<lx::ViewController>& presenting)>
        presentLoginViewController_finishResponse;
};

// The community's login gate. Every action that needs a user asks performLogin_completion: a
// logged-in user is answered at once; otherwise the handler shows the login screen, the gate
// runs the login, and a user's first login walks through account settings, recommended topics
// and recommended users. Every call completes exactly once: with the user, or with the
// cancelled error when the login is abandoned or a later call takes its place. Main thread only.
class KXComLoginManager {
public:
    using LoginCompletion = std::function<void(const std::shared_ptr<CommunityUser>& user,
                                               const std::optional<lx::Error>& error)>;

    KXComLoginManager() = delete;

    // The error of a call whose login was abandoned.
    static constexpr const char* errorDomain = "KXComLoginErrorDomain";
    static constexpr int cancelledErrorCode = -999;
    static bool isCancelledError(const std::optional<lx::Error>& error);

    static constexpr const char* loginSucceedNotification = "kUserLoginSucceedNotification";
    // User-defaults key: YES while adding the push alias failed and must be tried again.
    static constexpr const char* addAliasFailKey = "KXComMessageAddAliasFail";
    static constexpr const char* logoutSucceedNotification = "kUserLogoutSucceedNotification";

    // The gate. The completion may be empty.
    static void performLogin_completion(const std::shared_ptr<lx::ViewController>& presenting,
                                        LoginCompletion completion);

    // One login with the account (none: the ticket an e-mail login or sign-up left). Success
    // dismisses the login screen, runs the success steps, then completes the open gate call
    // (after the first-login walk on a first login). A refused name opens the account settings
    // and logs in again once they are saved; any other error is its toast, and the login screen
    // stays for another try. `completion` hears how this login ended, once.
    static void loginWithLoginViewController_userAccount_loginCompletion(
        const std::shared_ptr<lx::ViewController>& login_screen,
        const std::optional<CommunityUserAccount>& account,
        LoginCompletion completion);
    // The login screen was closed without a login: the open call completes as cancelled.
    static void loginViewControllerDidClose();

    using Account = std::shared_ptr<CommunityUserAccount>;

    // A refused login. The four name errors (10010, 10012, 10013, 10016) show their toast and
    // open the account settings over the login screen, and log in again once the name is
    // saved (closing them completes as cancelled); any other error, or no login screen, is its
    // toast and the completion with the error, and the open gate call fails with it too.
    static void loginFailWithLoginViewController_userAccount_error_completion(
        const std::shared_ptr<lx::ViewController>& login_screen,
        const Account& account,
        const lx::Error& error,
        LoginCompletion completion);
    // A first login over `over`: the account settings (unless a refused name was repaired
    // already), then the recommended topics and users; `completion` hears the user when the
    // walk ends, however it ends.
    static void firstTimeLoginHandleLogic_loginUserAccount_responseObject_loginCompletion(
        const std::shared_ptr<lx::ViewController>& over,
        const Account& account,
        const std::shared_ptr<CommunityUser>& user,
        LoginCompletion completion);
    // The account settings through the login flow (see KXComLoginFlow::showAccountSettings);
    // without a flow they close at once.
    static void showUserAccountSettingViewController_userAccont_error_completion(
        const std::shared_ptr<lx::ViewController>& over,
        const Account& account,
        const std::optional<lx::Error>& error,
        std::function<void(const std::shared_ptr<lx::ViewController>&)> saved,
        std::function<void()> closed);
    // The recommended topics, then users, through the login flow; without a flow `done` runs
    // at once.
    static void showRecommendViewControllerWithLoginViewController_loginComletion(
        const std::shared_ptr<lx::ViewController>& over,
        std::function<void()> done);

    // Posts the login notice, adds the push alias and asks for the community's initial data.
    static void loginSuccessWithUser(const std::shared_ptr<CommunityUser>& user);

    // The account settings, first-login recommendations and push alias (start-up).
    static void setLoginFlow(std::shared_ptr<KXComLoginFlow> flow);

    // Nothing in the app replaces the handler the gate starts with; tests do.
    static void setLoginHandler(std::shared_ptr<KXComLoginDelegate> handler);
    static std::shared_ptr<KXComLoginDelegate> getLoginHandler();

    // Stores the key and passes it to the handler, when the handler takes one; else nothing.
    static void setAppKey(const std::string& app_key);
    static std::optional<std::string> appKey();

    // The handler's answer for the address, or NO when it has none.
    static bool handleOpenURL(const std::string& url);

    // Whether the community session holds a login user.
    static bool isLogin();
    // The error every call meets while the client store cannot be opened (90003): nothing of a
    // login was restored from it and none could be kept. Nothing while the store is open.
    static std::optional<lx::Error> storeUnavailableError();
    // Asks the session to log out; posts nothing.
    static void userLogout();
    // Whether the text is not a valid user name: empty, or holding anything but letters, digits,
    // "_" and the CJK ideographs U+4E00 to U+9FA5.
    static bool isIncludeSpecialCharact(const std::string& text);

    // The last controller in the chain of presentations that starts at `screen` or at one of
    // its children: new screens go over it, as one that presents already can present no other.
    static std::shared_ptr<lx::ViewController> topPresentedViewController(
        std::shared_ptr<lx::ViewController> screen);

    // Whether a gate call waits for its login.
    static bool isLoginPending();
    // The handler the app runs with, no flow, the account settings done flag and no open call
    // (tests).
    static void reset();
};

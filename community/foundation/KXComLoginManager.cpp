/*
 * Runs the community login gate from one process-wide state that is created on first use and never
 * freed. performLogin_completion records the caller's completion and screen, then asks the handler
 * to show the login screen. That screen calls
 * loginWithLoginViewController_userAccount_loginCompletion. Its reply either fails into loginFail…
 * (a toast, or account settings and a retry) or succeeds into the success steps, an optional
 * first-login walk through the flow, and finish. Closing the login screen, a logout during the
 * walk, or a newer gate call answers the recorded call with the cancelled error instead.
 */
#include "community/foundation/KXComLoginManager.h"

#include "community/foundation/KXComLoginFlow.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTavloLoginHandler.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityClient.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"
#include "services/community/common/CommunityUtils.h"

namespace {

using LoginCompletion = KXComLoginManager::LoginCompletion;
using Account = std::shared_ptr<CommunityUserAccount>;

// Everything the gate remembers between calls; only state() makes one, so every function here
// shares the same fields.
struct LoginState {
    // Starts as the app's own login handler; setLoginHandler and reset replace it.
    std::shared_ptr<KXComLoginDelegate> handler = KXComTavloLoginHandler::make();
    std::shared_ptr<KXComLoginFlow> flow;
    std::optional<std::string> app_key;
    // The screen that asked for the open call; first-login screens are shown over it.
    std::weak_ptr<lx::ViewController> current_view_controller;
    // The open call's completion; taken when it runs, so it runs once.
    LoginCompletion login_completion;
    // A gate call is waiting; set by performLogin_completion and cleared only by finish and reset.
    bool pending = false;
    // The login screen is up: a later call takes it over instead of showing another.
    bool screen_shown = false;
    // Set once account settings opened for a refused name were saved.
    bool did_update_finish = false;
    // Registered once, when the state is first made; reset leaves both in place.
    std::optional<lx::NotificationCenter::Token> not_login_observer;
    std::optional<lx::NotificationCenter::Token> logout_observer;
};

void observe_not_login(LoginState& login);
void observe_logout(LoginState& login);

// The initialising lambda runs once, so the two observers are added exactly once for the life of
// the process.
LoginState& state() {
    // Never destroyed: replies may still arrive while the process exits.
    static auto* login = [] {
        auto* made = new LoginState();
        observe_not_login(*made);
        observe_logout(*made);
        return made;
    }();
    return *login;
}

lx::Error cancelled_error() {
    return {KXComLoginManager::errorDomain, KXComLoginManager::cancelledErrorCode, "cancelled"};
}

// Completes the open call, once.
void finish(const std::shared_ptr<CommunityUser>& user, const std::optional<lx::Error>& error) {
    // The slot is emptied and pending cleared before the completion runs. A completion that opens
    // a new gate call then stores its own completion without this one running twice. That new call
    // also does not cancel itself as the pending predecessor.
    auto completion = std::move(state().login_completion);
    state().login_completion = {};
    state().pending = false;
    if (completion)
        completion(user, error);
}

// The controller that `screen`, or one of its children, presents; the last child first (the
// top of a navigation stack). A covered child is off screen, so being on show cannot decide.
std::shared_ptr<lx::ViewController> presented_by(const lx::ViewController& screen) {
    // A direct presentation wins over anything the children present.
    if (auto presented = screen.presented_view_controller())
        return presented;
    const auto& children = screen.children();
    // Children are searched last to first and recursively, so a navigation stack yields what its
    // top screen presents before anything a covered screen presents.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (auto presented = presented_by(**child))
            return presented;
    }
    return nullptr;
}

std::shared_ptr<lx::ViewController> top_presented(std::shared_ptr<lx::ViewController> screen) {
    return KXComLoginManager::topPresentedViewController(std::move(screen));
}

void login_with_account(const std::weak_ptr<lx::ViewController>& login_screen,
                        const Account& account,
                        LoginCompletion completion) {
    // An empty pointer sends no account.
    std::optional<CommunityUserAccount> sent;
    if (account)
        sent = *account;
    CommunityWriteRequests::login(sent, [login_screen, account, completion](
                                            std::shared_ptr<CommunityUser> user,
                                            std::optional<lx::Error> error) {
        // No user counts as failure even without an error; then 10005 in the community service's
        // domain is passed on, so the failure path always has an error to show.
        if (!user) {
            KXComLoginManager::loginFailWithLoginViewController_userAccount_error_completion(
                login_screen.lock(), account,
                error.value_or(lx::Error{CommunityService::errorDomain, 10005, ""}), completion);
            return;
        }
        // The login screen is going away: a later gate call shows a new one, and a logout from now
        // on cancels the waiting call (see observe_logout).
        state().screen_shown = false;
        // The per-login completion hears success before the gate call does. A nonzero registered
        // value finishes the gate call at once. Zero starts the first-login walk over the screen
        // that opened the gate call, and the walk finishes it with the user however it ends.
        auto steps = [account, user, completion] {
            KXComLoginManager::loginSuccessWithUser(user);
            if (completion)
                completion(user, std::nullopt);
            if (user->registered != 0)
                finish(user, std::nullopt);
            else
                KXComLoginManager::
                    firstTimeLoginHandleLogic_loginUserAccount_responseObject_loginCompletion(
                        state().current_view_controller.lock(), account, user,
                        [](const auto& walked, const auto&) { finish(walked, std::nullopt); });
        };
        // When the login screen was presented, the steps wait for its dismissal, so first-login
        // screens never go over a screen on its way out; a screen already freed or not presented
        // runs them at once.
        if (auto screen = login_screen.lock(); screen && screen->presenting_view_controller())
            screen->dismiss(true, steps);
        else
            steps();
    });
}

// The community service's not-logged-in notice becomes a login prompt over whatever shows.
void observe_not_login(LoginState& login) {
    login.not_login_observer = lx::NotificationCenter::default_center().add_observer(
        CommunityService::userDidNotLoginNotification, [](const lx::Notification&) {
            auto application = lx::Application::shared();
            auto window = application ? application->key_window() : nullptr;
            // Without an application, key window or root controller the notice is ignored;
            // otherwise the gate is asked with no completion, over the topmost presented screen.
            if (auto root = window ? window->root_view_controller() : nullptr)
                KXComLoginManager::performLogin_completion(top_presented(root), {});
        });
}

// A logout during the first-login walk (its account settings have the button) ends the walk:
// the open call hears it was cancelled, and the next call shows the login screen again.
void observe_logout(LoginState& login) {
    login.logout_observer = lx::NotificationCenter::default_center().add_observer(
        KXComLoginManager::logoutSucceedNotification, [](const lx::Notification&) {
            // A pending call with no login screen up is held by the first-login walk; while the
            // login screen is up a logout leaves the call waiting.
            if (state().pending && !state().screen_shown)
                finish(nullptr, cancelled_error());
        });
}

}  // namespace

void KXComLoginManager::showUserAccountSettingViewController_userAccont_error_completion(
    const std::shared_ptr<lx::ViewController>& over,
    const Account& account,
    const std::optional<lx::Error>& error,
    std::function<void(const std::shared_ptr<lx::ViewController>&)> saved,
    std::function<void()> closed) {
    // Without a flow the settings close at once.
    if (auto flow = state().flow)
        flow->showAccountSettings(over, account, error, std::move(saved), std::move(closed));
    else if (closed)
        closed();
}

void KXComLoginManager::showRecommendViewControllerWithLoginViewController_loginComletion(
    const std::shared_ptr<lx::ViewController>& over,
    std::function<void()> done) {
    // Without a flow there is nothing to recommend.
    if (auto flow = state().flow)
        flow->showRecommendations(over, std::move(done));
    else
        done();
}

void KXComLoginManager::firstTimeLoginHandleLogic_loginUserAccount_responseObject_loginCompletion(
    const std::shared_ptr<lx::ViewController>& over,
    const Account& account,
    const std::shared_ptr<CommunityUser>& user,
    LoginCompletion completion) {
    // Both ends of the walk, saved or closed, complete with the same user and no error.
    auto end = [user, completion] {
        if (completion)
            completion(user, std::nullopt);
    };
    auto recommend = [over, end] {
        showRecommendViewControllerWithLoginViewController_loginComletion(over, end);
    };
    // A name repaired on the failure path means the settings were already filled in; the flag
    // stays set until reset, so later first logins skip the settings too.
    if (state().did_update_finish) {
        recommend();
        return;
    }
    // Saving leads on to the recommendations; closing the settings skips them and ends the walk at
    // once.
    showUserAccountSettingViewController_userAccont_error_completion(
        over, account, std::nullopt, [recommend](const auto&) { recommend(); }, end);
}

void KXComLoginManager::loginFailWithLoginViewController_userAccount_error_completion(
    const std::shared_ptr<lx::ViewController>& login_screen,
    const Account& account,
    const lx::Error& error,
    LoginCompletion completion) {
    // Only these four codes in the community service's domain open the settings; the same codes
    // from another domain take the plain failure path.
    const bool name_refused =
        error.domain == CommunityService::errorDomain &&
        (error.code == 10010 || error.code == 10012 || error.code == 10013 || error.code == 10016);
    // The toast shows on both paths, before any settings screen opens.
    KXComShowToast::showFetchResultTipWithError(error);
    if (!name_refused || !login_screen) {
        // The caller hears the failure; the login screen stays for another try, which then
        // completes no call.
        if (completion)
            completion(nullptr, error);
        // The gate call fails with the same error only if one is waiting; the completion above
        // runs either way.
        if (state().pending)
            finish(nullptr, error);
        return;
    }
    // Held weakly: if the login screen is gone by the time the settings are saved, the retry runs
    // without one, so a failure takes the plain path and a success skips the dismissal.
    std::weak_ptr<lx::ViewController> weak_screen = login_screen;
    showUserAccountSettingViewController_userAccont_error_completion(
        login_screen, account, error,
        [weak_screen, account, completion](const std::shared_ptr<lx::ViewController>& settings) {
            // Set before the retry, so a first-login walk started by a successful retry skips the
            // settings just filled in.
            state().did_update_finish = true;
            // The retry waits until the settings screen is gone, so the login screen is on top
            // again if the name is refused once more.
            settings->dismiss(true, [weak_screen, account, completion] {
                login_with_account(weak_screen, account, completion);
            });
        },
        [completion] {
            // Only this login hears it was cancelled; the gate call stays pending while the login
            // screen remains.
            if (completion)
                completion(nullptr, cancelled_error());
        });
}

std::shared_ptr<lx::ViewController> KXComLoginManager::topPresentedViewController(
    std::shared_ptr<lx::ViewController> screen) {
    // One presentation level per pass until nothing more is presented; a null screen comes back
    // null.
    while (screen) {
        auto presented = presented_by(*screen);
        if (!presented)
            break;
        screen = std::move(presented);
    }
    return screen;
}

bool KXComLoginManager::isCancelledError(const std::optional<lx::Error>& error) {
    return error && error->domain == errorDomain && error->code == cancelledErrorCode;
}

void KXComLoginManager::performLogin_completion(
    const std::shared_ptr<lx::ViewController>& presenting,
    LoginCompletion completion) {
    // A logged-in session answers at once and leaves pending and any waiting call untouched.
    if (isLogin()) {
        if (completion)
            completion(CommunitySession::shareInstance().loginUser(), std::nullopt);
        return;
    }
    // A login screen could log nobody in, and would tell a player who is logged in that they
    // are not: the call hears why at once, and so does the player.
    if (auto unavailable = storeUnavailableError()) {
        KXComShowToast::showFetchResultTipWithError(unavailable);
        if (completion)
            completion(nullptr, unavailable);
        return;
    }
    // The copy keeps the handler alive for this call even if setLoginHandler runs meanwhile.
    auto handler = state().handler;
    if (!handler || !handler->presentLoginViewController_finishResponse) {
        CommunityUtils::log("There is no implement login delegate method");
        if (completion)
            completion(nullptr, cancelled_error());
        return;
    }
    // A later call takes the place of an open one, whose caller hears it was cancelled; the
    // login screen that is already up serves the new caller.
    if (state().pending)
        finish(nullptr, cancelled_error());
    // The newest caller's screen and completion replace the old ones; an already shown login
    // screen now serves this call.
    state().current_view_controller = presenting;
    state().login_completion = std::move(completion);
    state().pending = true;
    // The flag keeps repeated calls from stacking login screens; it is cleared by a successful
    // login, a closed screen or reset.
    if (!state().screen_shown) {
        state().screen_shown = true;
        handler->presentLoginViewController_finishResponse(top_presented(presenting));
    }
}

void KXComLoginManager::loginWithLoginViewController_userAccount_loginCompletion(
    const std::shared_ptr<lx::ViewController>& login_screen,
    const std::optional<CommunityUserAccount>& account,
    LoginCompletion completion) {
    // Shared ownership lets the retry after a refused name send the same account again.
    login_with_account(login_screen,
                       account ? std::make_shared<CommunityUserAccount>(*account) : nullptr,
                       std::move(completion));
}

void KXComLoginManager::loginViewControllerDidClose() {
    // Cleared first so the next gate call shows a fresh login screen; a waiting call then ends as
    // cancelled.
    state().screen_shown = false;
    if (state().pending)
        finish(nullptr, cancelled_error());
}

void KXComLoginManager::loginSuccessWithUser(const std::shared_ptr<CommunityUser>& user) {
    if (!user)
        return;
    // The notice goes out before the alias and the data request start.
    lx::NotificationCenter::default_center().post(loginSucceedNotification);
    if (auto flow = state().flow) {
        flow->addPushAlias(
            user->uid, [](const nlohmann::json&, const std::optional<lx::Error>& error) {
                // Only a failure is recorded; a later success here does not clear the flag.
                if (!error)
                    return;
                auto& defaults = lx::UserDefaults::standard();
                defaults.set_bool(addAliasFailKey, true);
                defaults.synchronize();
                CommunityUtils::log("add alias failed, error " + std::to_string(error->code));
            });
    }
    // Asked on every login, with or without a flow.
    CommunityWriteRequests::requestConfigData();
}

void KXComLoginManager::setLoginFlow(std::shared_ptr<KXComLoginFlow> flow) {
    state().flow = std::move(flow);
}

void KXComLoginManager::setLoginHandler(std::shared_ptr<KXComLoginDelegate> handler) {
    state().handler = std::move(handler);
}

std::shared_ptr<KXComLoginDelegate> KXComLoginManager::getLoginHandler() {
    return state().handler;
}

void KXComLoginManager::setAppKey(const std::string& app_key) {
    auto handler = state().handler;
    // Without a handler that takes a key the key is not stored either, so appKey stays empty.
    if (!handler || !handler->setAppKey)
        return;
    state().app_key = app_key;
    handler->setAppKey(app_key);
}

std::optional<std::string> KXComLoginManager::appKey() {
    return state().app_key;
}

bool KXComLoginManager::handleOpenURL(const std::string& url) {
    auto handler = state().handler;
    if (!handler || !handler->handleOpenURL)
        return false;
    return handler->handleOpenURL(url);
}

bool KXComLoginManager::isLogin() {
    return CommunitySession::shareInstance().isLogin();
}

std::optional<lx::Error> KXComLoginManager::storeUnavailableError() {
    if (CommunitySession::shareInstance().storeOpen())
        return std::nullopt;
    return CommunityClient::error(CommunityClient::store_unavailable_code,
                                  "client store unavailable");
}

void KXComLoginManager::userLogout() {
    CommunitySession::shareInstance().logout();
}

bool KXComLoginManager::isIncludeSpecialCharact(const std::string& text) {
    // An empty name counts as invalid too.
    return text.empty() || CommunityUtils::hasSpecialCharacters(text);
}

bool KXComLoginManager::isLoginPending() {
    return state().pending;
}

// The observers stay registered; every other field returns to its start value, with a freshly made
// default handler.
void KXComLoginManager::reset() {
    auto& login = state();
    login.handler = KXComTavloLoginHandler::make();
    login.flow.reset();
    login.app_key.reset();
    login.current_view_controller.reset();
    login.login_completion = {};
    login.pending = false;
    login.screen_shown = false;
    login.did_update_finish = false;
}

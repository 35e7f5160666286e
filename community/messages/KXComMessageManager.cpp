/*
 * Keeps one process-wide record of the message handler, the app key and a push-view block. It
 * forwards device and notification events to the handler, but only when both the handler and that
 * operation are set. An opened notification names one of two screens. The login gate then runs
 * over the top-most presented screen, and after a successful login the chosen screen is shown
 * inside a community navigation controller. Setting the app key also retries the alias
 * registration while a user-defaults flag records an earlier failure.
 */
#include "community/messages/KXComMessageManager.h"

#include "community/feeds/KXComFeedDetailViewController.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/messages/KXComRemoteNoticeViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"
#include "services/community/common/CommunityUtils.h"

namespace {

// The one shared record. reset() replaces it whole with an empty record.
struct MessageState {
    std::shared_ptr<KXComMessageDelegate> delegate;
    std::optional<std::string> app_key;
    std::function<void()> push_view_block;
};

MessageState& state() {
    // Never destroyed: replies may still arrive while the process exits.
    static auto* messages = new MessageState();
    return *messages;
}

// The window's root screen, then whatever each one presents, to the top.
std::shared_ptr<lx::ViewController> presenting_screen() {
    // Any missing link (no application, no key window or no root screen) yields null, and callers
    // then open nothing.
    auto application = lx::Application::shared();
    auto window = application ? application->key_window() : nullptr;
    auto screen = window ? window->root_view_controller() : nullptr;
    // The walk follows presented screens to the last one, so the new screen goes over whatever is
    // showing.
    while (screen && screen->presented_view_controller())
        screen = screen->presented_view_controller();
    return screen;
}

// After the login gate, presents the screen `make` gives inside a community navigation
// controller over the top-most screen.
void present_after_login(std::function<std::shared_ptr<lx::ViewController>()> make) {
    auto presenting = presenting_screen();
    if (!presenting)
        return;
    // The gate holds the screen only weakly. If that screen is gone when login completes, nothing
    // is presented.
    std::weak_ptr<lx::ViewController> weak = presenting;
    KXComLoginManager::performLogin_completion(
        presenting, [weak, make = std::move(make)](const std::shared_ptr<CommunityUser>&,
                                                   const std::optional<lx::Error>& error) {
            auto from = weak.lock();
            // A login error, or a screen that has gone, ends here without calling make.
            if (error || !from)
                return;
            // make may return null, and then nothing is presented.
            if (auto screen = make())
                from->present(lx::ViewController::make<KXComNavigationController>(screen), true);
        });
}

std::shared_ptr<lx::ViewController> remote_notices() {
    return lx::ViewController::make<KXComRemoteNoticeViewController>();
}

}  // namespace

void KXComMessageManager::setMessageDelegate(std::shared_ptr<KXComMessageDelegate> delegate) {
    // An empty pointer keeps whatever handler was set before.
    if (!delegate) {
        CommunityUtils::log("you must set a message delegate!");
        return;
    }
    state().delegate = std::move(delegate);
}

std::shared_ptr<KXComMessageDelegate> KXComMessageManager::messageDelegate() {
    return state().delegate;
}

void KXComMessageManager::setAppkey(const std::optional<std::string>& app_key) {
    // A missing key leaves the stored key as it was, but the alias retry below still runs.
    if (app_key)
        state().app_key = app_key;
    else
        CommunityUtils::log("appkey can not be nil!");
    // Only a flag that reads true triggers the retry; an absent flag counts as false.
    if (!lx::UserDefaults::standard().boolean(addAliasFailKey).value_or(false))
        return;
    // Uses the session's current uid. The response sets the flag again on error, or removes it on
    // success, and then synchronizes. Without a handler or its add-alias operation the response
    // never runs, so the flag stays set and the next call tries again.
    addAlias_type_response(CommunitySession::shareInstance().uid(), aliasType,
                           [](const nlohmann::json&, const std::optional<lx::Error>& error) {
                               auto& defaults = lx::UserDefaults::standard();
                               if (error)
                                   defaults.set_bool(addAliasFailKey, true);
                               else
                                   defaults.remove(addAliasFailKey);
                               defaults.synchronize();
                           });
}

std::optional<std::string> KXComMessageManager::appKey() {
    return state().app_key;
}

void KXComMessageManager::startWithOptions(const nlohmann::json& launch_options) {
    auto delegate = state().delegate;
    if (delegate && delegate->startWithAppKey_launchOptions)
        delegate->startWithAppKey_launchOptions(state().app_key.value_or(""), launch_options);
}

void KXComMessageManager::registerDeviceToken(const std::string& device_token) {
    auto delegate = state().delegate;
    if (delegate && delegate->registerDeviceToken)
        delegate->registerDeviceToken(device_token);
}

void KXComMessageManager::didReceiveRemoteNotification(const nlohmann::json& user_info) {
    // The config request runs before, and apart from, any handler. Only the presence of a non-null
    // "kxwsq" value matters, not its content.
    if (user_info.is_object() && user_info.contains(refreshKey) && !user_info[refreshKey].is_null())
        CommunityWriteRequests::requestConfigData();
    auto delegate = state().delegate;
    if (delegate && delegate->didReceiveRemoteNotification)
        delegate->didReceiveRemoteNotification(user_info);
}

void KXComMessageManager::handleUserInfo(const nlohmann::json& user_info) {
    // A non-object payload, or a screen name that is missing or not a string, opens nothing.
    if (!user_info.is_object())
        return;
    const auto screen = user_info.find(screenKey);
    if (screen == user_info.end() || !screen->is_string())
        return;
    if (*screen == feedDetailScreen) {
        const auto feed_id = user_info.find("feed_id");
        // A post id that is missing or not a string opens nothing. A comment id of any JSON type
        // is passed along unchanged.
        if (feed_id == user_info.end() || !feed_id->is_string())
            return;
        nlohmann::json extra = {{"feed_id", *feed_id}};
        if (auto comment_id = user_info.find("comment_id"); comment_id != user_info.end())
            extra["comment_id"] = *comment_id;
        // The detail screen is built only after login succeeds. If it cannot be built from the
        // extra, the administrator notices open instead.
        present_after_login([extra]() -> std::shared_ptr<lx::ViewController> {
            auto detail = KXComFeedDetailViewController::initWithFeed_viewExtra(nullptr, extra);
            if (!detail)
                return remote_notices();
            detail->showType = KXComFeedDetailViewController::kShowTypePushMessage;
            return detail;
        });
    } else if (*screen == remoteNoticeScreen) {
        // The builder function itself is passed as make.
        present_after_login(remote_notices);
    }
}

void KXComMessageManager::remoteNotificationForEnterDetailView(std::function<void()> block) {
    state().push_view_block = std::move(block);
}

// Returns a reference into the shared record, so a later block or reset() changes what it refers
// to.
const std::function<void()>& KXComMessageManager::pushViewBlock() {
    return state().push_view_block;
}

void KXComMessageManager::addAlias_type_response(const std::string& alias,
                                                 const std::string& type,
                                                 Response response) {
    auto delegate = state().delegate;
    if (!delegate || !delegate->addAlias_type_response)
        return;
    // The wrapper checks the caller's response before calling it, so an empty response is allowed
    // here.
    delegate->addAlias_type_response(
        alias, type,
        [response](const nlohmann::json& result, const std::optional<lx::Error>& error) {
            if (response)
                response(result, error);
        });
}

void KXComMessageManager::removeAlias_type_response(const std::string& alias,
                                                    const std::string& type,
                                                    Response response) {
    auto delegate = state().delegate;
    // Unlike adding, the response is handed over unwrapped, so an empty one reaches the handler as
    // it is.
    if (delegate && delegate->removeAlias_type_response)
        delegate->removeAlias_type_response(alias, type, std::move(response));
}

void KXComMessageManager::reset() {
    // Assigns a fresh record in place rather than freeing it, so references taken from state()
    // stay valid.
    state() = {};
}

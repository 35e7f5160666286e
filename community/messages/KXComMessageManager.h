#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "community/foundation/KXComLoginManager.h"
#include "platform/foundation/Error.h"

// What the push-message manager forwards to its message handler. Each operation is optional:
// a handler that lacks one leaves it empty, and the manager then does nothing for it.
struct KXComMessageDelegate {
    using Response =
        std::function<void(const nlohmann::json& result, const std::optional<lx::Error>& error)>;

    std::function<void(const std::string& app_key, const nlohmann::json& launch_options)>
        startWithAppKey_launchOptions;
    std::function<void(const std::string& device_token)> registerDeviceToken;
    std::function<void(const nlohmann::json& user_info)> didReceiveRemoteNotification;

    std::function<void(const std::string& alias, const std::string& type, Response response)>
        addAlias_type_response;
    std::function<void(const std::string& alias, const std::string& type, Response response)>
        removeAlias_type_response;
};

// The community's one entry for push messages: it hands the app key, the device token,
// received notifications and push aliases to a message handler, and opens the screen that an
// opened notification names (a post's detail or the administrator notices). The app ships no
// push handler, so until one is set the forwarding operations do nothing and their responses
// never run. Main thread only.
class KXComMessageManager {
public:
    using Response = KXComMessageDelegate::Response;

    // Payload keys: "kxwsq" asks for fresh unread counts; the screen to open and its post.
    static constexpr const char* refreshKey = "kxwsq";
    static constexpr const char* screenKey = "tavlo_comm_afteropen_controller";
    static constexpr const char* feedDetailScreen = "KXComFeedDetailViewController";
    static constexpr const char* remoteNoticeScreen = "KXComRemoteNoticeViewController";

    KXComMessageManager() = delete;

    // The alias type the login user's uid is registered under.
    static constexpr const char* aliasType = "KX_COMMUNITY";
    // User-defaults key: YES while adding the alias failed and must be tried again.
    static constexpr const char* addAliasFailKey = KXComLoginManager::addAliasFailKey;

    // Nothing given logs and changes nothing.
    static void setMessageDelegate(std::shared_ptr<KXComMessageDelegate> delegate);
    // The handler set, or nothing.
    static std::shared_ptr<KXComMessageDelegate> messageDelegate();

    // Stores the key (nothing given is logged and not stored) and, while an earlier alias
    // failed, adds the login user's alias again.
    static void setAppkey(const std::optional<std::string>& app_key);
    static std::optional<std::string> appKey();

    static void startWithOptions(const nlohmann::json& launch_options);
    static void registerDeviceToken(const std::string& device_token);
    // A payload with "kxwsq" refreshes the unread counts, handler or not.
    static void didReceiveRemoteNotification(const nlohmann::json& user_info);
    // An opened notification: after the login gate, the post's detail or the administrator
    // notices over the top-most presented screen. The payload only picks one of those two
    // screens; any other name opens nothing.
    static void handleUserInfo(const nlohmann::json& user_info);
    // Keeps the block a handler gives for opening a notification's screen itself. Nothing in
    // the application calls these yet; kept for a handler that will.
    static void remoteNotificationForEnterDetailView(std::function<void()> block);
    static const std::function<void()>& pushViewBlock();

    static void addAlias_type_response(const std::string& alias,
                                       const std::string& type,
                                       Response response);
    static void removeAlias_type_response(const std::string& alias,
                                          const std::string& type,
                                          Response response);

    // Forgets the handler and the key (tests).
    static void reset();
};

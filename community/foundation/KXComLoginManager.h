#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "services/community/CommunityUser.h"

namespace lx {
class ViewController;
}

// What the login gate hands on to the app's login handler. Each operation is optional: a
// handler that lacks one leaves it empty.
struct KXComLoginDelegate {
    std::function<void(const std::string& app_key)> setAppKey;
    std::function<bool(const std::string& url)> handleOpenURL;
};

// The community's login gate. Until a login handler is installed it keeps no app key and
// answers NO to every address it is opened with. Main thread only.
class KXComLoginManager {
public:
    using LoginCompletion = std::function<void(const std::shared_ptr<CommunityUser>& user,
                                               const std::optional<lx::Error>& error)>;

    KXComLoginManager() = delete;

    // The error of a call whose login was abandoned.
    static constexpr const char* errorDomain = "KXComLoginErrorDomain";
    static constexpr int cancelledErrorCode = -999;

    // The gate every writing action passes: a logged-in user completes at once with the user.
    // Until the login screen joins, anyone else completes at once with the cancelled error, so
    // nothing that needs a user runs. The completion may be empty.
    static void performLogin_completion(const std::shared_ptr<lx::ViewController>& presenting,
                                        LoginCompletion completion);

    static void set_handler(std::shared_ptr<KXComLoginDelegate> handler);
    static std::shared_ptr<KXComLoginDelegate> handler();

    // Stores the key and passes it to the handler, when the handler takes one; else nothing.
    static void setAppKey(const std::string& app_key);
    static std::optional<std::string> appKey();

    // The handler's answer for the address, or NO when it has none.
    static bool handleOpenURL(const std::string& url);

    // Whether the community session holds a login user.
    static bool isLogin();
    // Asks the session to log out; posts nothing.
    static void userLogout();
};

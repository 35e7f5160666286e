#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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
    KXComLoginManager() = delete;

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

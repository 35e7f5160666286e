#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The share handler of the community feeds. Each operation is optional: a handler that lacks
// one leaves it empty.
struct KXComShareDelegate {
    std::function<void(const std::string& app_key)> setAppKey;
    std::function<bool(const std::string& url)> handleOpenURL;
    std::function<bool()> isWechatInstalled;
};

// The community UI's hook for sharing posts: it shares nothing itself but holds the feeds'
// share handler and hands it the app key. Without a handler every operation does nothing.
// Main thread only.
class KXComShareManager {
public:
    KXComShareManager() = delete;

    static void set_handler(std::shared_ptr<KXComShareDelegate> handler);
    static std::shared_ptr<KXComShareDelegate> shareHadleDelegate();
    // Stores the key and passes it to the handler, when the handler takes one; else nothing.
    static void setAppKey(const std::string& app_key);
    static std::optional<std::string> appKey();
    // The handler's answer, or NO when it has none.
    static bool handleOpenURL(const std::string& url);
};

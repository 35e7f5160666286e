#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The push-message handler. Each operation is optional.
struct KXComMessageDelegate {
    using Response = std::function<void(bool added)>;
    std::function<void(const std::string& alias, const std::string& type, Response response)>
        addAlias_type_response;
};

// The community's push-message hook: it keeps the app key and, after a launch that follows a
// failed alias registration, registers the logged-in user's alias again through the handler.
// Without a handler it only keeps the key. Main thread only.
class KXComMessageManager {
public:
    KXComMessageManager() = delete;

    static void setMessageDelegate(std::shared_ptr<KXComMessageDelegate> handler);
    // An empty key is logged and not stored; then, when the last alias registration failed,
    // it is tried again with the session's uid.
    static void setAppkey(const std::string& app_key);
    static std::optional<std::string> appKey();

    static constexpr const char* kAddAliasFailKey = "KXComMessageAddAliasFail";
    static constexpr const char* kAliasType = "KX_COMMUNITY";
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "community/foundation/KXComShareDelegate.h"

// The community UI's hook for sharing posts. It shares nothing itself: it owns the share handler
// of the community feeds, made from the handler class registered under the name
// "KXComShareDelegateHandler", and hands it the community's app key. Without such a class it has
// no handler and every operation does nothing. Handler classes register before the first use of
// the shared instance (at start-up, before the app key is handed over). Main thread, but for the
// creation of the shared instance and the class registry, which any thread may reach.
class KXComShareManager {
public:
    static constexpr const char* kHandlerClassName = "KXComShareDelegateHandler";

    using HandlerClass = std::function<std::shared_ptr<KXComShareDelegate>()>;

    // Makes a class known by its name (an empty one forgets it), for managers made later.
    static void registerClassNamed(const std::string& name, HandlerClass handler_class);

    static KXComShareManager& shareInstance();

    // A manager with a handler of the registered class, if any; the app uses the shared one.
    KXComShareManager();

    // Stores the key and passes it to the handler when the handler takes a key; else nothing.
    static void setAppKey(const std::string& app_key);
    // The handler's answer for the address, or NO when it takes none.
    static bool handleOpenURL(const std::string& url);

    // What setAppKey and handleOpenURL do, for this manager.
    void storeAppKey(const std::string& app_key);
    bool askHandlerToOpenURL(const std::string& url) const;

    const std::shared_ptr<KXComShareDelegate>& shareHadleDelegate() const { return handler_; }
    const std::optional<std::string>& appKey() const { return app_key_; }

private:
    std::shared_ptr<KXComShareDelegate> handler_;
    std::optional<std::string> app_key_;
};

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

    std::function<void(const std::string& alias, const std::string& type, Response response)>
        addAlias_type_response;
    std::function<void(const std::string& alias, const std::string& type, Response response)>
        removeAlias_type_response;
};

// The community's one entry for push messages. The app ships no push handler, so until one is
// set the alias operations do nothing and their responses never run. Main thread only.
class KXComMessageManager {
public:
    using Response = KXComMessageDelegate::Response;

    KXComMessageManager() = delete;

    // The alias type the login user's uid is registered under.
    static constexpr const char* aliasType = "KX_COMMUNITY";
    // User-defaults key: YES while adding the alias failed and must be tried again.
    static constexpr const char* addAliasFailKey = KXComLoginManager::addAliasFailKey;

    // Nothing given logs and changes nothing.
    static void setMessageDelegate(std::shared_ptr<KXComMessageDelegate> delegate);
    static std::shared_ptr<KXComMessageDelegate> messageDelegate();

    // Stores the key and, while an earlier alias failed, adds the login user's alias again.
    static void setAppkey(const std::optional<std::string>& app_key);
    static std::optional<std::string> appKey();

    static void addAlias_type_response(const std::string& alias,
                                       const std::string& type,
                                       Response response);
    static void removeAlias_type_response(const std::string& alias,
                                          const std::string& type,
                                          Response response);

    // Forgets the handler and the key (tests).
    static void reset();
};

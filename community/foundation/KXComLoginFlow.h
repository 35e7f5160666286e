#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>
#include "platform/foundation/Error.h"
#include "services/community/CommunityUserAccount.h"

namespace lx {
class ViewController;
}

// The steps of a login that the gate runs but whose screens and managers live above it: the
// account settings (repairing a refused name, or completing a first login), the recommended
// topics and users of a first login, and the push alias of every login. The community hands
// one to KXComLoginManager::setLoginFlow at start-up; without one a first login ends at once
// and no alias is added.
class KXComLoginFlow {
public:
    using Account = std::shared_ptr<CommunityUserAccount>;
    using AliasResponse =
        std::function<void(const nlohmann::json& result, const std::optional<lx::Error>& error)>;

    virtual ~KXComLoginFlow() = default;

    // Presents the account settings over `over`. With an error they repair a refused name
    // (`saved` hears the settings screen, still up); without one they complete a first login
    // (`saved` hears no screen, once the profile is stored and the screen gone). `closed` runs
    // when the screen is closed unsaved.
    virtual void showAccountSettings(
        const std::shared_ptr<lx::ViewController>& over,
        const Account& account,
        const std::optional<lx::Error>& error,
        std::function<void(const std::shared_ptr<lx::ViewController>&)> saved,
        std::function<void()> closed) = 0;
    // Presents the recommended topics, then the recommended users, over `over`; `done` runs once
    // both are closed.
    virtual void showRecommendations(const std::shared_ptr<lx::ViewController>& over,
                                     std::function<void()> done) = 0;
    // Adds the login user's push alias.
    virtual void addPushAlias(const std::string& uid, AliasResponse response) = 0;
};

#pragma once

#include "community/foundation/KXComLoginFlow.h"

// The login gate's steps that live with the user screens: the account settings, the
// recommended topics ("下一步") and users ("完成") of a first login, and the push alias through
// the push-message manager.
class KXComFirstLoginWalk : public KXComLoginFlow {
public:
    static constexpr int kRecommendCount = 20;

    void showAccountSettings(const std::shared_ptr<lx::ViewController>& over,
                             const Account& account,
                             const std::optional<lx::Error>& error,
                             std::function<void(const std::shared_ptr<lx::ViewController>&)> saved,
                             std::function<void()> closed) override;
    void showRecommendations(const std::shared_ptr<lx::ViewController>& over,
                             std::function<void()> done) override;
    void addPushAlias(const std::string& uid, AliasResponse response) override;
};

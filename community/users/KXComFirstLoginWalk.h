#pragma once

#include <functional>
#include <memory>

#include "community/foundation/KXComLoginFlow.h"

class KXComTopicsTableViewController;
class KXComUserTableViewController;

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

    // The recommended topics with "下一步", in a navigation controller presented over `over`;
    // the button runs `completion` with the topics screen.
    static std::shared_ptr<KXComTopicsTableViewController>
    showForumRecommendTopicWithViewController_completion(
        const std::shared_ptr<lx::ViewController>& over,
        std::function<void(const std::shared_ptr<lx::ViewController>&)> completion);
    // The recommended users with "完成", pushed on the topics screen's navigation controller;
    // the button runs `completion` with the users screen.
    static std::shared_ptr<KXComUserTableViewController>
    showForumRecommendUserWithViewController_completion(
        const std::shared_ptr<lx::ViewController>& topics_screen,
        std::function<void(const std::shared_ptr<lx::ViewController>&)> completion);
};

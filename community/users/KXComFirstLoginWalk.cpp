#include "community/users/KXComFirstLoginWalk.h"

#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "community/messages/KXComMessageManager.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/ui/NavigationController.h"
#include "services/community/CommunityListRequests.h"

namespace {

void present_in_navigation(const std::shared_ptr<lx::ViewController>& over,
                           const std::shared_ptr<lx::ViewController>& root) {
    if (auto presenting = KXComLoginManager::topPresentedViewController(over))
        presenting->present(lx::ViewController::make<KXComNavigationController>(root), true);
}

}  // namespace

void KXComFirstLoginWalk::showAccountSettings(
    const std::shared_ptr<lx::ViewController>& over,
    const Account& account,
    const std::optional<lx::Error>& error,
    std::function<void(const std::shared_ptr<lx::ViewController>&)> saved,
    std::function<void()> closed) {
    auto settings = lx::ViewController::make<KXComProfileSettingController>();
    if (error) {
        settings->settingCompletion = [saved](const std::shared_ptr<lx::ViewController>& screen,
                                              const Account&) { saved(screen); };
        settings->registerError = error;
    } else {
        settings->updateCompletion = [saved] { saved(nullptr); };
    }
    settings->closeCompletion = std::move(closed);
    settings->userAccount = account;
    present_in_navigation(over, settings);
}

void KXComFirstLoginWalk::showRecommendations(const std::shared_ptr<lx::ViewController>& over,
                                              std::function<void()> done) {
    auto topics = showForumRecommendTopicWithViewController_completion(
        over, [done](const std::shared_ptr<lx::ViewController>& topics_screen) {
            showForumRecommendUserWithViewController_completion(
                topics_screen, [done](const std::shared_ptr<lx::ViewController>& users_screen) {
                    users_screen->dismiss(true, done);
                });
        });
    topics->closeCompletion = std::move(done);
}

std::shared_ptr<KXComTopicsTableViewController>
KXComFirstLoginWalk::showForumRecommendTopicWithViewController_completion(
    const std::shared_ptr<lx::ViewController>& over,
    std::function<void(const std::shared_ptr<lx::ViewController>&)> completion) {
    auto topics = lx::ViewController::make<KXComTopicsTableViewController>(std::move(completion));
    topics->isAutoStartLoadData = true;
    topics->isShowNextButton = true;
    topics->set_title(KXComResources::string("user_topic_recommend", "话题推荐"));
    topics->fetchRequest = std::make_shared<RecommendedTopicsListRequest>(kRecommendCount);
    present_in_navigation(over, topics);
    return topics;
}

std::shared_ptr<KXComUserTableViewController>
KXComFirstLoginWalk::showForumRecommendUserWithViewController_completion(
    const std::shared_ptr<lx::ViewController>& topics_screen,
    std::function<void(const std::shared_ptr<lx::ViewController>&)> completion) {
    auto users = lx::ViewController::make<KXComUserTableViewController>(std::move(completion));
    users->isAutoStartLoadData = true;
    users->set_title(KXComResources::string("user_recommend", "用户推荐"));
    users->fetchRequest = std::make_shared<RecommendedUsersListRequest>(kRecommendCount);
    users->callbackBlock = [](const std::shared_ptr<lx::ViewController>& list,
                              const std::shared_ptr<CommunityUser>& user) {
        auto centre = lx::ViewController::make<KXComUserCenterViewController>(user);
        if (auto navigation = list->navigation_controller())
            navigation->push(centre, true);
    };
    if (auto navigation = topics_screen->navigation_controller())
        navigation->push(users, true);
    return users;
}

void KXComFirstLoginWalk::addPushAlias(const std::string& uid, AliasResponse response) {
    KXComMessageManager::addAlias_type_response(uid, KXComMessageManager::aliasType,
                                                std::move(response));
}

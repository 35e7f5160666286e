/*
 * Static entry points that connect the community modules to each other and hand out new home
 * screens.
 */
#include "community/feeds/KXCommunity.h"

#include "community/feeds/KXComHomeFeedViewController.h"
#include "community/feeds/KXComShareDelegateHandler.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComShareManager.h"
#include "community/foundation/KXComTools.h"
#include "community/foundation/KXComViewController.h"
#include "community/messages/KXComMessageManager.h"
#include "community/users/KXComFirstLoginWalk.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"

void KXCommunity::setAppKey_withAppSecret(const std::string& app_key,
                                          const std::string& app_secret) {
    // The share handler factory and the login flow are installed before any app key is given to
    // the session or the managers.
    KXComShareDelegateHandler::registerWithShareManager();
    KXComLoginManager::setLoginFlow(std::make_shared<KXComFirstLoginWalk>());
    CommunityService::setErrorMaker(KXComTools::errorWithDomain_Type_reason);
    CommunitySession::shareInstance().setAppKey_withAppSecret(app_key, app_secret);
    KXComLoginManager::setAppKey(app_key);
    KXComShareManager::setAppKey(app_key);
    KXComMessageManager::setAppkey(app_key);
}

// Every call makes a new home screen, and getFeedsViewController returns one of these new screens
// too.
std::shared_ptr<lx::ViewController> KXCommunity::currentViewController() {
    return lx::ViewController::make<KXComHomeFeedViewController>();
}

std::shared_ptr<lx::ViewController> KXCommunity::getFeedsViewController() {
    return currentViewController();
}

std::shared_ptr<KXComNavigationController> KXCommunity::getFeedsModalViewController() {
    // The navigation controller's root is a fresh home screen, not one shared with
    // getFeedsViewController.
    return std::make_shared<KXComNavigationController>(currentViewController());
}

void KXCommunity::setShowTopicName(bool show) {
    CommunitySession::shareInstance().setShowTopicName(show);
}

#include "community/feeds/KXCommunity.h"

#include "community/feeds/KXComFeedDetailViewController.h"
#include "community/feeds/KXComFeedScreens.h"
#include "community/feeds/KXComHomeFeedViewController.h"
#include "community/feeds/KXComNearbyFeedViewController.h"
#include "community/feeds/KXComShareDelegateHandler.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComShareManager.h"
#include "community/foundation/KXComTools.h"
#include "community/foundation/KXComViewController.h"
#include "community/foundation/KXComWebViewController.h"
#include "community/messages/KXComMessageManager.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"

void KXCommunity::registerFeedHooks() {
    KXComShareDelegateHandler::registerWithShareManager();
    // The list asks only for http and https addresses; the screen refuses any other itself.
    KXComFeedScreens::webPage = [](const std::string& url) {
        return lx::ViewController::make<KXComWebViewController>(url);
    };
    KXComFeedScreens::feedDetail = [](const std::shared_ptr<CommunityFeed>& feed,
                                      std::weak_ptr<KXComFeedOperationFinishDelegate> reporter) {
        auto detail = lx::ViewController::make<KXComFeedDetailViewController>(feed, 2);
        detail->feedOperationFinishDelegate = std::move(reporter);
        return std::static_pointer_cast<lx::ViewController>(detail);
    };
    KXComFeedScreens::nearbyFeeds = [](const CommunityLocation& place, const std::string& title) {
        return lx::ViewController::make<KXComNearbyFeedViewController>(place.coordinate, title);
    };
}

void KXCommunity::setAppKey_withAppSecret(const std::string& app_key,
                                          const std::string& app_secret) {
    CommunityService::setErrorMaker(KXComTools::errorWithDomain_Type_reason);
    CommunitySession::shareInstance().setAppKey_withAppSecret(app_key, app_secret);
    KXComLoginManager::setAppKey(app_key);
    KXComShareManager::setAppKey(app_key);
    KXComMessageManager::setAppkey(app_key);
}

std::shared_ptr<lx::ViewController> KXCommunity::currentViewController() {
    return lx::ViewController::make<KXComHomeFeedViewController>();
}

std::shared_ptr<lx::ViewController> KXCommunity::getFeedsViewController() {
    return currentViewController();
}

std::shared_ptr<KXComNavigationController> KXCommunity::getFeedsModalViewController() {
    return std::make_shared<KXComNavigationController>(currentViewController());
}

void KXCommunity::setShowTopicName(bool show) {
    CommunitySession::shareInstance().setShowTopicName(show);
}

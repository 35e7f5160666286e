#include "community/feeds/KXCommunity.h"

#include "community/foundation/KXComLoginManager.h"
#include "services/CommunitySession.h"

void KXCommunity::setAppKey_withAppSecret(const std::string& app_key,
                                          const std::string& app_secret) {
    CommunitySession::shared().set_app_key(app_key);
    CommunitySession::shared().set_app_secret(app_secret);
    KXComLoginManager::setAppKey(app_key);
}

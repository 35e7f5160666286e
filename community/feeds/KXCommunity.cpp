#include "community/feeds/KXCommunity.h"

#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComTools.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"

void KXCommunity::setAppKey_withAppSecret(const std::string& app_key,
                                          const std::string& app_secret) {
    CommunityService::setErrorMaker(KXComTools::errorWithDomain_Type_reason);
    CommunitySession::shareInstance().setAppKey_withAppSecret(app_key, app_secret);
    KXComLoginManager::setAppKey(app_key);
}

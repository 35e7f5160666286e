/*
 * Both toasts go through the shared HUD for kDuration. A load error shows the network text only in
 * the URL-loading domain, and a save picks the failure or success text by whether any error came.
 */
#include "community/foundation/KXComMediaToast.h"

#include "platform/widgets/ProgressHUD.h"
#include "services/community/CommunityService.h"

void KXComMediaToast::showFetchResultTipWithError(const std::optional<lx::Error>& error) {
    if (error && error->domain == CommunityService::urlErrorDomain)
        lx::ProgressHUD::showInfo_duration(kNetworkFailedText, kDuration);
}

void KXComMediaToast::saveIamgeResultNotice(const std::optional<lx::Error>& error) {
    lx::ProgressHUD::showInfo_duration(error ? kSaveFailedText : kSaveSucceededText, kDuration);
}

/*
 * Runs the action at once for a logged-in user; anyone else gets the log-in-first notice for one
 * second, and the action is dropped.
 */
#include "community/feeds/WFeedLoginGate.h"

#include "community/foundation/KXComLoginManager.h"
#include "platform/widgets/ProgressHUD.h"

void WFeedLoginGate::pass(const std::shared_ptr<lx::ViewController>&,
                          const std::function<void()>& action) {
    if (KXComLoginManager::isLogin()) {
        action();
        return;
    }
    lx::ProgressHUD::showInfo_duration(kLoginFirst, 1);
}

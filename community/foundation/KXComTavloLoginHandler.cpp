/*
 * Builds the community's login delegate. Its app-key and opened-address hooks go straight to the
 * shared sharing service, and its present hook shows the login screen inside a navigation
 * controller.
 */
#include "community/foundation/KXComTavloLoginHandler.h"

#include "community/foundation/KXComLoginViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "services/SocialShareService.h"

std::shared_ptr<KXComLoginDelegate> KXComTavloLoginHandler::make() {
    auto handler = std::make_shared<KXComLoginDelegate>();
    handler->setAppKey = [](const std::string& app_key) {
        SocialShareService::shared().set_app_key(app_key);
    };
    handler->handleOpenURL = [](const std::string& url) {
        return SocialShareService::shared().handle_open_url(url);
    };
    handler->presentLoginViewController_finishResponse = presentLoginViewController_finishResponse;
    return handler;
}

void KXComTavloLoginHandler::presentLoginViewController_finishResponse(
    const std::shared_ptr<lx::ViewController>& presenting) {
    // The screen is held weakly, so a queued presentation never keeps it alive. If the screen is
    // gone when the block runs, or present refuses, the login manager hears that the login screen
    // closed.
    std::weak_ptr<lx::ViewController> weak = presenting;
    lx::main_async([weak] {
        auto screen = weak.lock();
        auto navigation = lx::ViewController::make<KXComNavigationController>(
            lx::ViewController::make<KXComLoginViewController>());
        if (!screen || !screen->present(navigation, true))
            KXComLoginManager::loginViewControllerDidClose();
    });
}

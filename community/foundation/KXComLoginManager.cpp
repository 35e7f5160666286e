#include "community/foundation/KXComLoginManager.h"

#include "services/community/CommunitySession.h"

namespace {

struct LoginState {
    std::shared_ptr<KXComLoginDelegate> handler;
    std::optional<std::string> app_key;
};

LoginState& state() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* login = new LoginState();
    return *login;
}

}  // namespace

void KXComLoginManager::set_handler(std::shared_ptr<KXComLoginDelegate> handler) {
    state().handler = std::move(handler);
}

std::shared_ptr<KXComLoginDelegate> KXComLoginManager::handler() {
    return state().handler;
}

void KXComLoginManager::setAppKey(const std::string& app_key) {
    auto handler = state().handler;
    if (!handler || !handler->setAppKey)
        return;
    state().app_key = app_key;
    handler->setAppKey(app_key);
}

std::optional<std::string> KXComLoginManager::appKey() {
    return state().app_key;
}

bool KXComLoginManager::handleOpenURL(const std::string& url) {
    auto handler = state().handler;
    if (!handler || !handler->handleOpenURL)
        return false;
    return handler->handleOpenURL(url);
}

void KXComLoginManager::performLogin_completion(const std::shared_ptr<lx::ViewController>&,
                                                LoginCompletion completion) {
    if (!completion)
        return;
    auto& session = CommunitySession::shareInstance();
    if (session.isLogin()) {
        completion(session.loginUser(), std::nullopt);
        return;
    }
    completion(nullptr, lx::Error{errorDomain, cancelledErrorCode, "login cancelled"});
}

bool KXComLoginManager::isLogin() {
    return CommunitySession::shareInstance().isLogin();
}

void KXComLoginManager::userLogout() {
    CommunitySession::shareInstance().logout();
}

/*
 * Keeps one process-wide handler and app key in a lazily made state object; each call reads the
 * handler afresh, so a handler set later takes effect at once.
 */
#include "community/foundation/KXComShareManager.h"

namespace {

struct ShareState {
    std::shared_ptr<KXComShareDelegate> handler;
    std::optional<std::string> app_key;
};

ShareState& state() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* share = new ShareState();
    return *share;
}

}  // namespace

void KXComShareManager::set_handler(std::shared_ptr<KXComShareDelegate> handler) {
    state().handler = std::move(handler);
}

std::shared_ptr<KXComShareDelegate> KXComShareManager::shareHadleDelegate() {
    return state().handler;
}

void KXComShareManager::setAppKey(const std::string& app_key) {
    // The local copy keeps the handler alive for the call even if it is replaced meanwhile.
    auto handler = state().handler;
    if (!handler || !handler->setAppKey)
        return;
    // The key is stored only when the handler takes it, so appKey stays empty without such a
    // handler.
    state().app_key = app_key;
    handler->setAppKey(app_key);
}

std::optional<std::string> KXComShareManager::appKey() {
    return state().app_key;
}

bool KXComShareManager::handleOpenURL(const std::string& url) {
    auto handler = state().handler;
    return handler && handler->handleOpenURL && handler->handleOpenURL(url);
}

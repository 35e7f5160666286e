#include "community/foundation/KXComShareManager.h"

#include <map>
#include <mutex>

namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, KXComShareManager::HandlerClass> classes;
};

ClassRegistry& registry() {
    // Never destroyed: the shared manager, which lives as long, may still ask.
    static auto* classes = new ClassRegistry();
    return *classes;
}

KXComShareManager::HandlerClass class_named(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    auto found = registry().classes.find(name);
    return found == registry().classes.end() ? nullptr : found->second;
}

}  // namespace

void KXComShareManager::registerClassNamed(const std::string& name, HandlerClass handler_class) {
    std::lock_guard lock(registry().mutex);
    if (handler_class)
        registry().classes[name] = std::move(handler_class);
    else
        registry().classes.erase(name);
}

KXComShareManager::KXComShareManager() {
    if (auto handler_class = class_named(kHandlerClassName))
        handler_ = handler_class();
}

KXComShareManager& KXComShareManager::shareInstance() {
    // Made once, whichever thread comes first; kept for the whole process.
    static auto* manager = new KXComShareManager();
    return *manager;
}

void KXComShareManager::setAppKey(const std::string& app_key) {
    shareInstance().storeAppKey(app_key);
}

bool KXComShareManager::handleOpenURL(const std::string& url) {
    return shareInstance().askHandlerToOpenURL(url);
}

void KXComShareManager::storeAppKey(const std::string& app_key) {
    if (!handler_ || !handler_->setAppKey)
        return;
    app_key_ = app_key;
    handler_->setAppKey(app_key);
}

bool KXComShareManager::askHandlerToOpenURL(const std::string& url) const {
    if (!handler_ || !handler_->handleOpenURL)
        return false;
    return handler_->handleOpenURL(url);
}

#include "community/messages/KXComMessageManager.h"

#include "platform/foundation/UserDefaults.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUtils.h"

namespace {

struct MessageState {
    std::shared_ptr<KXComMessageDelegate> handler;
    std::optional<std::string> app_key;
};

MessageState& state() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* message = new MessageState();
    return *message;
}

}  // namespace

void KXComMessageManager::setMessageDelegate(std::shared_ptr<KXComMessageDelegate> handler) {
    if (!handler) {
        CommunityUtils::log("you must set a message delegate!");
        return;
    }
    state().handler = std::move(handler);
}

void KXComMessageManager::setAppkey(const std::string& app_key) {
    if (app_key.empty())
        CommunityUtils::log("appkey can not be nil!");
    else
        state().app_key = app_key;
    auto& defaults = lx::UserDefaults::standard();
    auto handler = state().handler;
    if (!defaults.boolean(kAddAliasFailKey).value_or(false) || !handler ||
        !handler->addAlias_type_response)
        return;
    handler->addAlias_type_response(
        CommunitySession::shareInstance().uid(), kAliasType,
        [](bool added) { lx::UserDefaults::standard().set_bool(kAddAliasFailKey, !added); });
}

std::optional<std::string> KXComMessageManager::appKey() {
    return state().app_key;
}

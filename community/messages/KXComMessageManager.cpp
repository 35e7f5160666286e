#include "community/messages/KXComMessageManager.h"

#include "platform/foundation/UserDefaults.h"
#include "services/community/CommunitySession.h"
#include "services/community/common/CommunityUtils.h"

namespace {

struct MessageState {
    std::shared_ptr<KXComMessageDelegate> delegate;
    std::optional<std::string> app_key;
};

MessageState& state() {
    // Never destroyed: replies may still arrive while the process exits.
    static auto* messages = new MessageState();
    return *messages;
}

}  // namespace

void KXComMessageManager::setMessageDelegate(std::shared_ptr<KXComMessageDelegate> delegate) {
    if (!delegate) {
        CommunityUtils::log("you must set a message delegate!");
        return;
    }
    state().delegate = std::move(delegate);
}

std::shared_ptr<KXComMessageDelegate> KXComMessageManager::messageDelegate() {
    return state().delegate;
}

void KXComMessageManager::setAppkey(const std::optional<std::string>& app_key) {
    if (!app_key) {
        CommunityUtils::log("appkey can not be nil!");
        return;
    }
    state().app_key = app_key;
    if (lx::UserDefaults::standard().boolean(addAliasFailKey).value_or(false))
        addAlias_type_response(CommunitySession::shareInstance().uid(), aliasType, {});
}

std::optional<std::string> KXComMessageManager::appKey() {
    return state().app_key;
}

void KXComMessageManager::addAlias_type_response(const std::string& alias,
                                                 const std::string& type,
                                                 Response response) {
    auto delegate = state().delegate;
    if (!delegate || !delegate->addAlias_type_response)
        return;
    delegate->addAlias_type_response(
        alias, type,
        [response](const nlohmann::json& result, const std::optional<lx::Error>& error) {
            if (response)
                response(result, error);
        });
}

void KXComMessageManager::removeAlias_type_response(const std::string& alias,
                                                    const std::string& type,
                                                    Response response) {
    auto delegate = state().delegate;
    if (delegate && delegate->removeAlias_type_response)
        delegate->removeAlias_type_response(alias, type, std::move(response));
}

void KXComMessageManager::reset() {
    state() = {};
}

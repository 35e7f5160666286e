/*
 * Keeps observers as shared pointers in one vector guarded by one mutex. add_observer hands out
 * rising tokens. remove_observer erases by token and clears the observer's active flag. post
 * copies the matching pointers under the lock and calls them after releasing it. Because the copy
 * holds its own shared pointers, an observer removed during a post stays alive until that post
 * ends.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace lx {

NotificationCenter& NotificationCenter::default_center() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* center = new NotificationCenter();
    return *center;
}

NotificationCenter::Token NotificationCenter::add_observer(std::string name, Handler handler) {
    auto observer = std::make_shared<Observer>();
    observer->name = std::move(name);
    observer->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    // The token is taken under the lock, so tokens are unique and count up from 1.
    observer->token = next_token_++;
    observers_.push_back(observer);
    return observer->token;
}

void NotificationCenter::remove_observer(Token token) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [&](const auto& observer) { return observer->token == token; });
    if (it == observers_.end())
        return;
    // A post that already copied the list checks this flag before each call.
    (*it)->active = false;
    observers_.erase(it);
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& observer : observers_) {
            if (observer->name.empty() || observer->name == notification.name)
                matching.push_back(observer);
        }
    }
    for (const auto& observer : matching) {
        // An observer added with an empty handler is skipped instead of being called.
        if (observer->active && observer->handler)
            observer->handler(notification);
    }
}

void NotificationCenter::post(std::string name, std::any object, nlohmann::json user_info) {
    post(Notification{std::move(name), std::move(object), std::move(user_info)});
}

}  // namespace lx

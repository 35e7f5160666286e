#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Notification.h"

namespace lx {

// Broadcasts named notifications to observers, in the manner of the phone platform: a post
// runs every matching observer synchronously on the posting thread, in the order they were
// added. Posting is allowed from any thread. Observers may add and remove observers, and post,
// from inside a call: the list is copied before the calls, and no lock is held while an
// observer runs. After remove_observer returns, no new call to that observer starts (one already
// running on another thread may still finish).
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using Token = uint64_t;

    static NotificationCenter& default_center();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // An empty name observes every notification. The token is never 0.
    Token add_observer(std::string name, Handler handler);
    void remove_observer(Token token);

    void post(const Notification& notification);
    void post(std::string name, std::any object = {}, nlohmann::json user_info = nullptr);

private:
    struct Observer {
        Token token;
        std::string name;
        Handler handler;
        std::atomic<bool> active{true};
    };

    std::mutex mutex_;
    std::vector<std::shared_ptr<Observer>> observers_;
    Token next_token_ = 1;
};

}  // namespace lx

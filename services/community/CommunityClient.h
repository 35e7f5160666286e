#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Error.h"

namespace lx {
class DispatchQueue;
}

// Sends the client's calls: builds and signs the envelope on the serial queue
// "community.client", hands it to the backend, parses the reply there, and finishes on the main
// queue, where a 10003 drops the login and a 70017 is announced before the completion runs.
// Also keeps the keys of calls in flight, for the refusal of repeats.
class CommunityClient {
public:
    struct Result {
        // A success's data; a throttled failure's {"retry_after": seconds}.
        nlohmann::json data = nlohmann::json::object();
        nlohmann::json page;
        std::optional<lx::Error> error;
        int code = 0;  // the error's code as the backend or the client gave it
    };
    using Completion = std::function<void(const Result&)>;

    // The code of a community store that cannot be opened: the backend's, or the client's own,
    // without which every call is refused with it.
    static constexpr int store_unavailable_code = 90003;
    // The client's own refusal of a post whose unsent copy, which names its send key, could not
    // be recorded on the disk (a full or read-only disk): the post is not sent.
    static constexpr int unsent_post_unkept_code = 90004;

    static CommunityClient& shared();

    // Any thread. The completion runs once on the main queue, never before this returns. Without
    // the client's own store (CommunitySession::storeOpen) the call is refused with
    // store_unavailable_code and nothing is sent.
    void call(const std::string& op, nlohmann::json args, Completion completion);

    // True when no call with the key is in flight (the key is then taken);
    // end() gives it back.
    bool begin(const std::string& key);
    void end(const std::string& key);

    // Answers a refusal made by the client itself on the next main-queue turn, with the same
    // announcements a backend answer with that code would bring.
    void refuse(int code, const std::string& reason, Completion completion);
    static lx::Error error(int code, const std::string& reason);

private:
    CommunityClient();
    void finish(const Result& result, const Completion& completion);

    std::shared_ptr<lx::DispatchQueue> queue_;
    std::mutex in_flight_mutex_;
    std::set<std::string> in_flight_;
};

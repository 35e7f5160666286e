#pragma once

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/foundation/Error.h"

// The community service's REST calls that need no session. This is the seam the community
// backend fills in: until it does, every call answers an empty reply, so the app carries on as
// with a community that has no topics. Completions run on the main queue, never before the call
// returns.
class CommunityHttpApi {
public:
    using Completion = std::function<
        void(const nlohmann::json& reply, int status, const std::optional<lx::Error>& error)>;

    using AllTopicsHandler = std::function<void(int count, Completion completion)>;

    // All topics of the community, at most `count`: {"items": [{"id", "name", ...}, ...]}.
    // Callable from any thread.
    static void allTopics(int count, Completion completion);

    // Installs what answers allTopics (a backend, or a test's fake); an empty handler restores
    // the empty reply. The handler owns the completion and may call it on any thread, or never.
    static void set_all_topics_handler(AllTopicsHandler handler);
};

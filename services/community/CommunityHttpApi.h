#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Error.h"

// The community's calls that need no session. Completions take (reply, status, error): the
// status is 200 with a reply and 0 with an error. They run once on the main queue, never before
// the call returns.
class CommunityHttpApi {
public:
    using Completion = std::function<
        void(const nlohmann::json& reply, int status, const std::optional<lx::Error>& error)>;

    using AllTopicsHandler = std::function<void(int count, Completion completion)>;

    // All topics, at most `count`: {"items": [{"id", "name", "description", "icon_url",
    // "is_focused"}, ...]}. Callable from any thread.
    static void allTopics(int count, Completion completion);

    // Installs what answers allTopics in place of the community service (a test's fake); an
    // empty handler restores the service. The handler owns the completion and may call it on
    // any thread, or never.
    static void set_all_topics_handler(AllTopicsHandler handler);

    // An e-mail login: {"uid"} on success, and the client keeps the single-use ticket for the
    // login(nil) that follows. Every failure is 10031; 121212 when too many failed lately, with
    // {"retry_after": seconds} as the reply.
    static void loginWithEmail(const std::string& email,
                               const std::string& password,
                               Completion completion);
    // A new e-mail account: the new user's record (registered 0) and a pending ticket. Input
    // that breaks the screens' own rules is refused here with 90001.
    static void signUp(const std::string& email,
                       const std::string& password,
                       const std::string& nickname,
                       Completion completion);
    static void forgotPassword(const std::string& email, Completion completion);
    // Stored per install; nothing is answered.
    static void updateTemplateChoice(int choice);
};

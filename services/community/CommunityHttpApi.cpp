/*
 * Sends the community's calls that need no session through the shared CommunityClient, and turns
 * each Result into a (reply, status, error) completion. The answer helper sends an empty object
 * with status 0 on error, and the built reply with status 200 otherwise. allTopics first checks a
 * handler installed under a process-wide mutex; when one is set, the request goes to it and not to
 * the client. Login and sign-up hand any ticket in the result's data to CommunitySession before
 * answering, so the caller's reply never carries it.
 */
#include "services/community/CommunityHttpApi.h"

#include <mutex>
#include <utility>

#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "services/community/CommunityClient.h"
#include "services/community/CommunitySession.h"
#include "services/community/common/CommunityUtils.h"

using nlohmann::json;
using Result = CommunityClient::Result;

namespace {

// The mutex guards all_topics, which set_all_topics_handler writes and allTopics reads, each
// possibly from a different thread.
struct Handlers {
    std::mutex mutex;
    CommunityHttpApi::AllTopicsHandler all_topics;
};

Handlers& handlers() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* installed = new Handlers();
    return *installed;
}

void answer(const CommunityHttpApi::Completion& completion,
            const json& reply,
            const Result& result) {
    if (completion)
        completion(result.error ? json::object() : reply, result.error ? 0 : 200, result.error);
}

// The reply's first `count` topics, whatever the server sent.
json first_topics(const json& data, int count) {
    json topics = json::array();
    if (const json* items = lx::Record::array(data, "items")) {
        // std::cmp_less compares the unsigned index with the signed count exactly, so a count of 0
        // or below gives an empty list. For example, 5 items with count 3 give the first 3.
        // Missing or non-array items give {"items": []}.
        for (size_t i = 0; i < items->size() && std::cmp_less(i, count); ++i)
            topics.push_back((*items)[i]);
    }
    return {{"items", std::move(topics)}};
}

// The pending ticket goes to the session; the caller never sees it.
void keep_ticket(const Result& result, const std::string& source_uid) {
    if (auto ticket = lx::Record::string(result.data, "ticket"))
        CommunitySession::shareInstance().setPendingTicket(*ticket, source_uid);
}

}  // namespace

void CommunityHttpApi::set_all_topics_handler(AllTopicsHandler handler) {
    std::lock_guard lock(handlers().mutex);
    handlers().all_topics = std::move(handler);
}

void CommunityHttpApi::allTopics(int count, Completion completion) {
    // With no completion nothing is sent, not even to an installed handler, since the reply would
    // reach nobody.
    if (!completion)
        return;
    AllTopicsHandler handler;
    {
        std::lock_guard lock(handlers().mutex);
        // The handler is copied under the lock and called outside it, so a handler that itself
        // calls set_all_topics_handler does not deadlock on the non-recursive mutex.
        handler = handlers().all_topics;
    }
    if (handler) {
        handler(count, std::move(completion));
        return;
    }
    CommunityClient::shared().call(
        "topic.all", {{"count", count}},
        [count, completion = std::move(completion)](const Result& result) {
            // The list is cut to count even when the server sent more; on error, answer replaces
            // it with an empty object.
            answer(completion, first_topics(result.data, count), result);
        });
}

void CommunityHttpApi::loginWithEmail(const std::string& email,
                                      const std::string& password,
                                      Completion completion) {
    CommunityClient::shared().call("auth.email_login", {{"email", email}, {"password", password}},
                                   [completion](const Result& result) {
                                       const std::string uid =
                                           lx::Record::string(result.data, "uid").value_or("");
                                       // The ticket is stored whether or not the call failed, and
                                       // before the completion runs, under the uid, which is empty
                                       // when the data has none.
                                       keep_ticket(result, uid);
                                       // A failed login gets the server's own data as its reply
                                       // rather than an empty object, so failure fields such as
                                       // the retry delay reach the caller.
                                       if (result.error && completion)
                                           completion(result.data, 0, result.error);
                                       else
                                           answer(completion, {{"uid", uid}}, result);
                                   });
}

void CommunityHttpApi::signUp(const std::string& email,
                              const std::string& password,
                              const std::string& nickname,
                              Completion completion) {
    const size_t name_length = lx::Text::utf16_length(nickname);
    // The checks run before any request: the password must be 6 to 18 bytes of letters or digits,
    // and the nickname 2 to 20 UTF-16 units with no special characters. A 5-character password,
    // for example, is refused here.
    if (!CommunityUtils::isValidEmail(email) || !CommunityUtils::isLettersOrDigits(password) ||
        password.size() < 6 || password.size() > 18 || name_length < 2 || name_length > 20 ||
        CommunityUtils::hasSpecialCharacters(nickname)) {
        // The refusal comes back through a Result like a server error, so the completion sees
        // status 0 and an empty object.
        CommunityClient::shared().refuse(
            90001, "sign-up input breaks the rules",
            [completion](const Result& result) { answer(completion, json::object(), result); });
        return;
    }
    CommunityClient::shared().call(
        "auth.sign_up", {{"email", email}, {"password", password}, {"name", nickname}},
        [completion](const Result& result) {
            const json* user = lx::Record::object(result.data, "user");
            // The ticket is tied to the new user's source_uid, or to an empty one when the reply
            // has no user object.
            keep_ticket(result, user ? lx::Record::string(*user, "source_uid").value_or("") : "");
            answer(completion, user ? *user : json::object(), result);
        });
}

void CommunityHttpApi::forgotPassword(const std::string& email, Completion completion) {
    CommunityClient::shared().call(
        "auth.forgot_password", {{"email", email}},
        [completion](const Result& result) { answer(completion, json::object(), result); });
}

void CommunityHttpApi::updateTemplateChoice(int choice) {
    // A null callback: the result of the call is dropped.
    CommunityClient::shared().call("config.template", {{"choice", choice}}, nullptr);
}

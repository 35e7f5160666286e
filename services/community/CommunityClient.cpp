/*
 * Runs each community call in three hops. The envelope is built on the serial queue
 * "community.client", the backend is handed the request, and the reply is parsed back on that
 * queue. The result is then delivered on the main queue through finish, which acts on codes 10003
 * and 70017 before the completion runs. Refusals made by the client skip the queue and the backend
 * but still pass through finish. A set guarded by its own mutex records the keys of calls in
 * flight.
 */
#include "services/community/CommunityClient.h"

#include <chrono>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/backend/CommunityBackend.h"
#include "services/community/backend/CommunityEnvelope.h"
#include "services/community/common/CommunityUtils.h"

using nlohmann::json;

namespace {

// Wall-clock milliseconds since the epoch, read when the envelope is built on the queue rather
// than when call was made.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CommunityClient& CommunityClient::shared() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* client = new CommunityClient();
    return *client;
}

CommunityClient::CommunityClient() : queue_(lx::DispatchQueue::make_serial("community.client")) {}

lx::Error CommunityClient::error(int code, const std::string& reason) {
    // Negative codes are the URL-loading domain's (a transport, verifier or mail failure).
    return CommunityService::makeError(
        code < 0 ? CommunityService::urlErrorDomain : CommunityService::errorDomain, code, reason);
}

void CommunityClient::refuse(int code, const std::string& reason, Completion completion) {
    // Always posted, even from the main thread, so the completion never runs before refuse
    // returns; the result carries an empty data object and the refusal code.
    lx::DispatchQueue::main()->async([this, code, reason, completion = std::move(completion)] {
        finish(Result{json::object(), nullptr, error(code, reason), code}, completion);
    });
}

bool CommunityClient::begin(const std::string& key) {
    std::lock_guard lock(in_flight_mutex_);
    // insert reports false when the key is already present, so of two callers racing on one key
    // exactly one gets true.
    return in_flight_.insert(key).second;
}

void CommunityClient::end(const std::string& key) {
    std::lock_guard lock(in_flight_mutex_);
    in_flight_.erase(key);
}

void CommunityClient::call(const std::string& op, json args, Completion completion) {
    auto& session = CommunitySession::shareInstance();
    if (!session.storeOpen()) {
        refuse(store_unavailable_code, "client store unavailable", std::move(completion));
        return;
    }
    // The credentials are read now, on the caller's thread, under the session's lock.
    auto credentials = session.credentials();
    queue_->async([this, op, args = std::move(args), credentials = std::move(credentials),
                   completion = std::move(completion)]() mutable {
        json request =
            CommunityEnvelope::make_request(op, args, credentials.app_key, credentials.app_secret,
                                            now_ms(), credentials.install_id, credentials.token);
        auto backend = CommunityService::backend();
        backend->send(
            std::move(request), [this, op, completion = std::move(completion)](json reply) mutable {
                // Whatever thread the backend answers on, parsing returns to the serial queue, so
                // it stays ordered with the building of envelopes.
                queue_->async([this, op, reply = std::move(reply),
                               completion = std::move(completion)]() mutable {
                    Result result;
                    auto parsed = CommunityEnvelope::parse_reply(std::move(reply));
                    if (!parsed) {
                        // An unparsable reply gets the client's own code 90001.
                        result.code = 90001;
                        result.error = error(result.code, "malformed reply");
                    } else if (!parsed->ok) {
                        result.code = parsed->code;
                        result.error = error(result.code, parsed->reason);
                        // retry_after enters data only when it is positive, so callers find the
                        // key only on throttled failures.
                        if (parsed->retry_after > 0)
                            result.data["retry_after"] = parsed->retry_after;
                    } else {
                        result.data = std::move(parsed->data);
                        result.page = std::move(parsed->page);
                    }
                    if (result.error)
                        CommunityUtils::log(op + " failed " + std::to_string(result.error->code));
                    lx::DispatchQueue::main()->async(
                        [this, result = std::move(result), completion = std::move(completion)] {
                            finish(result, completion);
                        });
                });
            });
    });
}

void CommunityClient::finish(const Result& result, const Completion& completion) {
    // Only positive codes are checked; success (code 0) and negative transport codes go straight
    // to the completion.
    if (result.code > 0) {
        if (result.code == 10003) {
            // The login is dropped and announced before the completion runs, so the completion
            // already sees a logged-out session.
            CommunitySession::shareInstance().dropLogin();
            lx::NotificationCenter::default_center().post(
                CommunityService::userDidNotLoginNotification);
        } else if (result.code == 70017) {
            lx::NotificationCenter::default_center().post(
                CommunityService::communityInvalidNotification);
        }
    }
    if (completion)
        completion(result);
}

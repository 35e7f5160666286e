#include "services/community/backend/RemoteCommunityBackend.h"

#include <string>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/HttpClient.h"
#include "services/community/backend/CommunityEnvelope.h"

using nlohmann::json;

namespace {

// The URL-loading domain's code for a reply that is not the service's.
constexpr int kBadServerResponse = -1011;

// The URL-loading domain's codes for what HttpClient reports.
int url_error_code(int transport_code) {
    switch (transport_code) {
        case lx::HttpClient::InvalidUrl:
        case lx::HttpClient::BadScheme:
            return -1000;
        case lx::HttpClient::Timeout:
            return -1001;
        default:
            return -1004;
    }
}

}  // namespace

RemoteCommunityBackend::RemoteCommunityBackend(std::string base_url)
    : base_url_(std::move(base_url)) {}

json RemoteCommunityBackend::reply_for(bool transferred,
                                       int transport_code,
                                       long status,
                                       std::string_view body) {
    // A reply larger than the cap did come: it is a bad reply, not a failed connection.
    if (!transferred && transport_code == lx::HttpClient::TooLarge)
        return CommunityEnvelope::failure(90001, "reply too large");
    if (!transferred)
        return CommunityEnvelope::failure(url_error_code(transport_code), "transport failure");
    // Read once; what the reply holds moves on into the envelope handed back.
    auto reply = CommunityEnvelope::parse_reply_text(body);
    if (reply && !reply->ok)
        return CommunityEnvelope::failure(reply->code, std::move(reply->reason),
                                          reply->retry_after);
    if (reply && status == 200)
        return CommunityEnvelope::success(std::move(reply->data), std::move(reply->page),
                                          reply->server_time);
    // A status without the server's own error is a gateway's or a proxy's, or a server's that
    // failed before it could answer: the link's failure, which every screen tells of, and
    // never a server code the screens may keep silent.
    if (status != 200)
        return CommunityEnvelope::failure(kBadServerResponse,
                                          "http status " + std::to_string(status));
    return CommunityEnvelope::failure(90001, "malformed reply");
}

void RemoteCommunityBackend::send(json request, ReplyHandler done) {
    lx::DispatchQueue::global()->async([base = base_url_, request = std::move(request),
                                        done = std::move(done)]() mutable {
        const std::string op = request.value("op", "");
        // The op becomes part of the path, so only its own alphabet passes.
        if (op.empty() ||
            op.find_first_not_of("abcdefghijklmnopqrstuvwxyz._") != std::string::npos) {
            done(CommunityEnvelope::failure(90001, "bad operation name"));
            return;
        }
        lx::HttpOptions options;
        options.max_body_bytes = max_reply_bytes;
        options.follow_redirects = false;
        options.headers = {{"Content-Type", "application/json"}};
        // The token travels in the header only, where servers keep it out of body logs.
        if (auto token = request.find("token"); token != request.end()) {
            if (token->is_string())
                options.headers.emplace_back("Authorization",
                                             "Bearer " + token->get<std::string>());
            request.erase(token);
        }
        auto result = lx::HttpClient::post(
            base + "/api/v1/" + op, request.dump(-1, ' ', false, json::error_handler_t::replace),
            options);
        done(reply_for(result.ok(), result.error.code, result.ok() ? result.response->status : 0,
                       result.ok() ? std::string_view(result.response->body) : std::string_view()));
    });
}

void RemoteCommunityBackend::fetch_blob(std::string url, BlobHandler done) {
    lx::DispatchQueue::global()->async([url = std::move(url), done = std::move(done)] {
        lx::HttpOptions options;
        options.max_body_bytes = max_image_bytes;
        auto result = lx::HttpClient::get(url, options);
        if (!result.ok()) {
            done(std::nullopt, lx::Error{"NSURLErrorDomain", url_error_code(result.error.code),
                                         "image download failed"});
            return;
        }
        auto body = std::move(result).body_if_ok();
        if (!body || body->empty()) {
            done(std::nullopt,
                 lx::Error{"NSURLErrorDomain", kBadServerResponse, "bad image response"});
            return;
        }
        done(std::move(body), std::nullopt);
    });
}

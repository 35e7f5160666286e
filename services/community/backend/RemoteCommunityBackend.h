#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "services/community/backend/CommunityBackend.h"

namespace lx {
class DispatchQueue;
}

// A community server over HTTP(S): each envelope is posted to "<base>/api/v1/<op>" with the
// session token in the Authorization header (TLS verified for https). A transport failure
// becomes a URL-domain error reply (-1001 timed out, -1004 cannot connect, -1000 bad address),
// and so does a non-200 status without a JSON error (-1011 bad server response). A reply over
// max_reply_bytes, or one JsonReader refuses, is a malformed reply (90001).
class RemoteCommunityBackend final : public CommunityBackend {
public:
    explicit RemoteCommunityBackend(std::string base_url);

    void send(nlohmann::json request, ReplyHandler done) override;
    void fetch_blob(std::string url, BlobHandler done) override;

    // The largest reply a page of 20 posts makes is about 2.6 MB: each post's text and its
    // forwarded original at their byte bounds (docs/community-service.md).
    static constexpr size_t max_reply_bytes = 4 * 1024 * 1024;
    static constexpr size_t max_image_bytes = 10 * 1024 * 1024;

    // The reply envelope for what a transfer gave: the status and body, or a transport error.
    static nlohmann::json reply_for(bool transferred,
                                    int transport_code,
                                    long status,
                                    std::string_view body);

private:
    const std::string base_url_;
};

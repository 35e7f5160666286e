#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "services/community/CommunityStore.h"
#include "services/community/backend/CommunityEnvelope.h"
#include "services/community/backend/RemoteCommunityBackend.h"
#include "services/community/common/CommunityBase64.h"

// Everything the community client reads from outside: request and reply envelopes, a remote
// server's raw answers, base64 bodies and cursors, and the records of a reply merged into the
// identity map. None may crash, and what they read can be copied and walked; base64 must read back
// what it wrote.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CommunityEnvelope::parse_request_text(text);
    for (long status : {200L, 404L, 503L})
        lx::fuzz::copy_and_walk(
            RemoteCommunityBackend::reply_for(true, 0, status, std::string(text)));

    for (auto decoded : {CommunityBase64::decode(text), CommunityBase64::decode_url(text)}) {
        if (decoded && CommunityBase64::decode(CommunityBase64::encode(*decoded)) != decoded)
            std::abort();
    }
    if (CommunityBase64::decode_url(CommunityBase64::encode_url(text)) != std::string(text))
        std::abort();

    auto reply = CommunityEnvelope::parse_reply_text(text);
    if (!reply || !reply->ok)
        return 0;
    lx::fuzz::copy_and_walk(reply->data);
    auto& store = CommunityStore::shared();
    const nlohmann::json& items = reply->data.is_object() && reply->data.contains("items")
                                      ? reply->data["items"]
                                      : reply->data;
    if (items.is_array()) {
        for (const auto& item : items) {
            for (int kind = 0; kind <= static_cast<int>(CommunityStore::Kind::Location); ++kind)
                store.merge(static_cast<CommunityStore::Kind>(kind), item);
        }
    }
    return 0;
}

/*
 * Builds one fixed reply at construction and hands that same reply to every send, while every blob
 * fetch answers with nothing.
 */
#include "tests/support/FloodingCommunityBackend.h"

#include <string>

#include "services/community/backend/CommunityEnvelope.h"

namespace lx::test {

FloodingCommunityBackend::FloodingCommunityBackend(int records) {
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < records; ++i)
        items.push_back({{"id", "f" + std::to_string(i)}});
    // With has_next true and a cursor, a client that follows pages gets the same records back on
    // every page.
    reply_ = CommunityEnvelope::success({{"items", std::move(items)}},
                                        {{"has_next", true}, {"cursor", "next"}}, 0);
}

void FloodingCommunityBackend::send(nlohmann::json, ReplyHandler done) {
    done(reply_);
}

void FloodingCommunityBackend::fetch_blob(std::string, BlobHandler done) {
    done(std::nullopt, std::nullopt);
}

}  // namespace lx::test

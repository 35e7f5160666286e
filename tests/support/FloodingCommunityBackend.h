#pragma once

#include <nlohmann/json.hpp>

#include "services/community/backend/CommunityBackend.h"

namespace lx::test {

// A server that answers every call with the same `records` items ({"id": "f0"}, {"id": "f1"},
// ...), far more than any call asks for, and says more follow: what a client keeps of a reply
// larger than it asked.
class FloodingCommunityBackend : public CommunityBackend {
public:
    explicit FloodingCommunityBackend(int records);

    void send(nlohmann::json request, ReplyHandler done) override;
    void fetch_blob(std::string url, BlobHandler done) override;

private:
    nlohmann::json reply_;
};

}  // namespace lx::test

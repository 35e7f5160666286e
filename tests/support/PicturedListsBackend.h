#pragma once

#include <memory>
#include <string>

#include "services/community/backend/CommunityBackend.h"

namespace lx::test {

// Stands between the community client and the backend in use and gives every post a list
// answers one picture, at an address of the test's own server named by the post
// (`address` + "/" + its id + ".png"), so the test decides whether each post's picture comes,
// fails or is refused. Every other call, and every other part of a reply, passes straight on.
class PicturedListsBackend : public CommunityBackend {
public:
    // Wraps the backend in use and puts itself in its place.
    static std::shared_ptr<PicturedListsBackend> install(std::string address);

    PicturedListsBackend(std::shared_ptr<CommunityBackend> inner, std::string address);

    // The address of the post's picture.
    std::string picture_of(const std::string& post) const;

    void send(nlohmann::json request, ReplyHandler done) override;
    void fetch_blob(std::string url, BlobHandler done) override;
    void sync_before_exit() override;

private:
    const std::shared_ptr<CommunityBackend> inner_;
    const std::string address_;
};

}  // namespace lx::test

#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/community/backend/CommunityBackend.h"

namespace lx::test {

// Stands between the community client and the backend in use, and holds the first pages of one
// kind of list until the test lets them go: the way to put a send or a post between a list's
// asking for its first page and its hearing the answer. Holding the reply, the server reads the
// page at once and the client hears it late; holding the request, the server reads it late
// (as a remote server may, after a write sent later). Every other call passes straight on.
class HoldingCommunityBackend : public CommunityBackend,
                                public std::enable_shared_from_this<HoldingCommunityBackend> {
public:
    enum class Hold { Request, Reply };

    // Wraps the backend in use and puts itself in its place.
    static std::shared_ptr<HoldingCommunityBackend> install(std::string list_kind, Hold hold);

    HoldingCommunityBackend(std::shared_ptr<CommunityBackend> inner,
                            std::string list_kind,
                            Hold hold);

    void send(nlohmann::json request, ReplyHandler done) override;
    void fetch_blob(std::string url, BlobHandler done) override;

    // How many first pages are held now: a held reply counts once the server has answered.
    std::size_t held() const;
    // Lets every held page go, in the order they were held, and holds no more.
    void release();

private:
    struct Held {
        nlohmann::json request;
        nlohmann::json reply;
        ReplyHandler done;
    };

    bool is_held_page(const nlohmann::json& request) const;
    void hold_reply(nlohmann::json reply, ReplyHandler done);

    const std::shared_ptr<CommunityBackend> inner_;
    const std::string list_kind_;
    const Hold hold_;
    mutable std::mutex mutex_;
    bool holding_ = true;
    std::vector<Held> held_;
};

}  // namespace lx::test

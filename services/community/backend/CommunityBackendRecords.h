#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct CommunityBackendCall;

// Builds the wire form of the backend's rows: entities under the client's field names, the id
// under "id", nested records inline and viewer fields computed for the caller's session.
class CommunityBackendRecords {
public:
    // {"small", "middle", "large"} for a stored or external image id; empty texts for none.
    static nlohmann::json image_urls(CommunityBackendCall& call, const nlohmann::json& image_id);
    // Null for an unknown uid. Counts and medals are always included.
    static nlohmann::json user(CommunityBackendCall& call, const std::string& uid);
    static nlohmann::json user_from_row(CommunityBackendCall& call, const nlohmann::json& row);
    // 0 none, 1 the viewer follows, 2 follows the viewer, 3 mutual.
    static int relation(CommunityBackendCall& call, const std::string& uid);
    static nlohmann::json topic_from_row(CommunityBackendCall& call, const nlohmann::json& row);
    // Null for an unknown id; built once a request.
    static nlohmann::json topic(CommunityBackendCall& call, const std::string& id);
    // Null for an unknown id. Forwarded posts nest their origin, a few levels deep.
    static nlohmann::json feed(CommunityBackendCall& call, const std::string& id, int depth = 0);
    static nlohmann::json feed_from_row(CommunityBackendCall& call,
                                        const nlohmann::json& row,
                                        int depth = 0);
    // A post's links by id, each list in its order.
    struct FeedLinks {
        std::vector<std::string> topics;
        std::vector<std::string> mentions;
        std::vector<std::string> images;
    };
    // The viewer's post just written in this request, from its row as stored and the links it
    // was written with: nothing is read back that the writer already holds.
    static nlohmann::json new_feed(CommunityBackendCall& call,
                                   const nlohmann::json& row,
                                   const FeedLinks& links);
    static nlohmann::json comment_from_row(CommunityBackendCall& call, const nlohmann::json& row);
    static nlohmann::json comment(CommunityBackendCall& call, const std::string& id);
    static nlohmann::json message_from_row(CommunityBackendCall& call, const nlohmann::json& row);
    static nlohmann::json letter(CommunityBackendCall& call, const std::string& id);
};

#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/community/CommunityImageUrl.h"
#include "services/community/CommunityLocation.h"
#include "services/community/CommunityObject.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityUser.h"

// A post. Screens may mark one deleted or change counts in memory; the store keeps what the
// server said.
class CommunityFeed : public CommunityObject {
public:
    enum Status { Normal = 0, UnderReview = 1, DeletedByAuthor = 2, Removed = 3 };

    const std::string& objectID() const override { return feedID; }

    // The place as a record, or null when the post has none.
    std::shared_ptr<CommunityLocation> locationModel() const;
    // The first mentioned user named `name` (one leading "@" dropped), or null.
    std::shared_ptr<CommunityUser> relatedUserWithUserName(const std::string& name) const;
    // The attached topic named `name` ("#...#" dropped), or null.
    std::shared_ptr<CommunityTopic> relatedTopicWithTopicName(const std::string& name) const;

    std::string feedID;
    std::optional<std::string> text;  // "json:" + object: a structured post
    std::string title;
    std::shared_ptr<CommunityUser> creator;
    std::shared_ptr<CommunityFeed> origin_feed;
    std::vector<std::shared_ptr<CommunityTopic>> topics;
    std::vector<std::shared_ptr<CommunityUser>> related_user;
    std::vector<CommunityImageUrl> image_urls;
    std::optional<nlohmann::json> location;  // {"geo_point": [lon, lat], "name", "address"}
    std::string create_time;                 // "yyyy-MM-dd HH:mm:ss", local time
    int status = Normal;
    bool isDeleted = false;
    bool is_top = false;
    int is_topType = 0;  // bit 2 community, bit 4 topic
    int permission = 0;  // 100: the viewer may delete it
    bool liked = false;
    bool has_collected = false;
    int type = 0;  // 1 announcement
    int tag = 0;   // 1 elite
    double distance = -1;
    int forward_count = 0;
    int likes_count = 0;
    int comments_count = 0;
    int media_type = 0;  // 1 rich HTML in rich_text
    std::string rich_text;
    std::string share_link;
};

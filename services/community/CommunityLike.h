/*
 * One like: the user who gave it, the post it was given to and when, identified by likeID.
 */
#pragma once

#include "services/community/CommunityFeed.h"

class CommunityLike : public CommunityObject {
public:
    const std::string& objectID() const override { return likeID; }

    std::string likeID;
    std::shared_ptr<CommunityUser> creator;
    std::shared_ptr<CommunityFeed> feed;
    std::string create_time;
};

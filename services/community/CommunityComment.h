/*
 * One comment on a feed post, keyed by commentID, with its creator, the user it answers, its text,
 * pictures and like state; status holds a Status value and starts as Shown.
 */
#pragma once

#include "services/community/CommunityFeed.h"

class CommunityComment : public CommunityObject {
public:
    enum Status { Shown = 0, UnderReview = 1, Deleted = 2 };

    const std::string& objectID() const override { return commentID; }

    std::string commentID;
    std::shared_ptr<CommunityFeed> feed;
    std::shared_ptr<CommunityUser> creator;
    std::shared_ptr<CommunityUser> reply_user;
    std::string content;
    std::vector<CommunityImageUrl> image_urls;
    std::string create_time;
    int status = Shown;
    bool liked = false;
    int likes_count = 0;
};

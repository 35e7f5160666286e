#pragma once

#include <vector>

#include "services/community/CommunityImageUrl.h"
#include "services/community/CommunityObject.h"

// One album entry: the pictures of one post.
class CommunityAlbum : public CommunityObject {
public:
    const std::string& objectID() const override { return albumID; }

    std::string albumID;
    std::vector<CommunityImageUrl> image_urls;
    std::string create_time;
};

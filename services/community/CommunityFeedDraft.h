#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "services/community/CommunityLocation.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityUser.h"

// A post to be sent, or the unsent post kept for the editor. A value: copies are independent.
struct CommunityFeedDraft {
    std::string text;
    std::vector<lx::ImageRef> images;
    // By index, the encoding (JPEG or PNG) a picture was decoded from where the writer holds
    // it: the unsent post keeps that encoding on the disk as it is. A post kept as its send
    // starts may have a picture's encoding before its image, which is then null.
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> imageEncodings;
    std::vector<std::shared_ptr<CommunityTopic>> topics;
    std::vector<std::shared_ptr<CommunityUser>> atUsers;
    std::optional<CommunityCoordinate> location;
    std::string locationDescription;
    int type = 0;  // 1 announcement
    std::string title;
    std::string uid;
    std::string customContent;
    // The key its send gives the community (CommunityWriteRequests::newSendKey): a send made
    // again with it makes no second post, and an unsent copy whose post the community already
    // has is dropped at the next launch. Empty until a send gives it one.
    std::string sendKey;
};

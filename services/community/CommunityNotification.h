/*
 * Holds a notice's text, the user who wrote it and when, answering noticeID as its object id.
 */
#pragma once

#include "services/community/CommunityUser.h"

// An administrator's notice.
class CommunityNotification : public CommunityObject {
public:
    const std::string& objectID() const override { return noticeID; }

    std::string noticeID;
    std::string content;
    std::shared_ptr<CommunityUser> creator;
    std::string create_time;
};

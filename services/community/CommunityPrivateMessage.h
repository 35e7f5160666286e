/*
 * One message of a private conversation: its sender, text and time, identified by messageID.
 */
#pragma once

#include "services/community/CommunityUser.h"

class CommunityPrivateMessage : public CommunityObject {
public:
    const std::string& objectID() const override { return messageID; }

    std::string messageID;
    std::shared_ptr<CommunityUser> creator;
    std::string content;
    std::string create_time;
};

#pragma once

#include "services/community/CommunityPrivateMessage.h"

// A private conversation with one other user.
class CommunityPrivateLetter : public CommunityObject {
public:
    const std::string& objectID() const override { return letter_id; }

    std::string letter_id;
    std::shared_ptr<CommunityUser> user;  // the other side
    int unread_count = 0;
    std::string update_time;
    std::shared_ptr<CommunityPrivateMessage> last_message;
};

#pragma once

#include <vector>

#include "services/community/CommunityImageUrl.h"
#include "services/community/CommunityMedal.h"
#include "services/community/CommunityObject.h"

class CommunityUser : public CommunityObject {
public:
    enum AccountType { Ordinary = 0, Administrator = 1, GuestAccount = 2, Official = 3 };

    const std::string& objectID() const override { return uid; }

    // The picture's address in size 0 (small), 1 (middle) or 2 (large), else the nearest size
    // that has one, else "".
    std::string iconUrlStrWithType(int type) const;
    bool isPermissionDelete() const { return (rights & 1) != 0; }
    bool isPermissionBulletin() const { return (rights & 2) != 0; }

    std::string uid;
    std::string source_uid;
    std::string name;
    int gender = 1;  // 0 female, other male
    CommunityImageUrl icon_url;
    int atype = Ordinary;
    int rights = 0;
    int relation = 0;  // 0 none, 1 the viewer follows, 2 follows the viewer, 3 mutual
    int point = 0;
    std::string level_title;
    int feed_count = 0;
    int following_count = 0;
    int fans_count = 0;
    std::vector<CommunityMedal> medal_list;
    double distance = -1;
    int registered = 1;  // login replies: 0 on the first accepted login
};

#pragma once

#include <string>

// A medal shown beside a user's name.
struct CommunityMedal {
    std::string medalID;
    std::string name;
    std::string icon_url;
};

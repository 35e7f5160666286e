#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Image.h"

// An account as the login screens collect it. It carries no proof: the client attaches the
// proof itself (a ticket, the install secret or the platform token).
struct CommunityUserAccount {
    enum SnsType { Unset = -1, Sina = 0, QQ = 1, WxSession = 2 };

    int snsType = Unset;
    std::string usid;
    std::string name;
    std::string icon_url;
    std::optional<int> gender;
    std::string custom;
    std::string unionId;
    lx::ImageRef iconImage;
};

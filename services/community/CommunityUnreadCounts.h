#pragma once

#include <algorithm>

// The login user's unread notices by kind. Lists zero their own count when read, and a screen
// may push one below zero, so the total clamps each at 0.
struct CommunityUnreadCounts {
    int notiByCommentCount = 0;
    int notiByLikeCount = 0;
    int notiByAtCount = 0;
    int notiByAdministratorCount = 0;
    int notiByPriMessageCount = 0;

    int totalNotiCount() const {
        return std::max(0, notiByCommentCount) + std::max(0, notiByLikeCount) +
               std::max(0, notiByAtCount) + std::max(0, notiByAdministratorCount) +
               std::max(0, notiByPriMessageCount);
    }
};

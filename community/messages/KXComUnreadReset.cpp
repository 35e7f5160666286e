#include "community/messages/KXComUnreadReset.h"

#include <algorithm>

#include "services/community/CommunitySession.h"

void KXComUnreadReset::clearAfterFirstPage(Count count, const std::optional<lx::Error>& error) {
    if (!error)
        CommunitySession::shareInstance().unReadNoticeModel().*count = 0;
}

void KXComUnreadReset::lowerAfterFirstPage(Count count,
                                           int read,
                                           const std::optional<lx::Error>& error) {
    if (error)
        return;
    int& value = CommunitySession::shareInstance().unReadNoticeModel().*count;
    value = std::max(0, value - std::max(0, read));
}

#pragma once

#include <optional>

#include "platform/foundation/Error.h"
#include "services/community/CommunityUnreadCounts.h"

// How the notice lists take their unread counts down once they were read: only after a first
// server page that came back without an error, and never below zero. Main thread only.
class KXComUnreadReset {
public:
    KXComUnreadReset() = delete;

    using Count = int CommunityUnreadCounts::*;

    // Sets the session's count to 0 when the page had no error.
    static void clearAfterFirstPage(Count count, const std::optional<lx::Error>& error);
    // Lowers the session's count by `read` when the page had no error, stopping at 0.
    static void lowerAfterFirstPage(Count count, int read, const std::optional<lx::Error>& error);
};

#pragma once

#include "services/community/backend/CommunityBackendCall.h"

// The "list" operation: every list kind of the client, paged by opaque cursors. Time-ordered
// lists page by (sort key, id), so ties never repeat or skip an item; ranked lists page by
// offset. Each query reads pageSize + 1 rows and the extra row decides has_next.
class CommunityBackendLists {
public:
    static CommunityBackendOutcome list(CommunityBackendCall& call);

    // Whether the kind needs a session (a visitor gets 10003).
    static bool needs_login(const std::string& kind);
    // Whether the kind lists posts, where the visitor rule applies.
    static bool lists_posts(const std::string& kind);

    // Great-circle distance in metres.
    static double distance_metres(double lat1, double lon1, double lat2, double lon2);
};

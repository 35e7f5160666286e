#pragma once

#include "services/community/backend/CommunityBackendCall.h"

// The "list" operation: every list kind of the client, paged by opaque cursors. Time-ordered
// lists page by (sort key, id), so ties never repeat or skip an item; ranked lists page by
// offset. Each query reads pageSize + 1 rows and the extra row decides has_next.
class CommunityBackendLists {
public:
    static CommunityBackendOutcome list(CommunityBackendCall& call);

    // Great-circle distance in metres.
    static double distance_metres(double lat1, double lon1, double lat2, double lon2);
};

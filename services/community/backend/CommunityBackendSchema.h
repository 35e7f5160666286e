#pragma once

class CommunityDatabase;

// The embedded backend's tables and indexes (backend.sqlite).
class CommunityBackendSchema {
public:
    static constexpr int version = 1;

    // Creates what is missing and records the version; false on a store failure.
    static bool create(CommunityDatabase& db);
};

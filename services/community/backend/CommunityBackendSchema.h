#pragma once

class CommunityDatabase;

// The embedded backend's tables and indexes (backend.sqlite). The store records its version
// under meta 'schema_version'; opening brings an older store up to `version` one step at a time.
class CommunityBackendSchema {
public:
    static constexpr int version = 6;

    // Creates what is missing, then applies the steps past the stored version in one
    // transaction, so a failed step leaves the store as it was. False on a store failure or a
    // store written by a newer version.
    static bool migrate(CommunityDatabase& db);
};

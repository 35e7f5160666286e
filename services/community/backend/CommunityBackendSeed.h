#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

class CommunityDatabase;

// Loads the first-run demo content (Resource/community/seed.json, made by data/tools/
// make_community_seed) in one transaction: medals, users without accounts, topics, posts,
// comments, likes, follows, notices, places and the welcome letter that every new account
// gets (CommunityBackendWelcome). Ages in "age_minutes" count back from `now`; places lie
// around the default location given in the file. Pictures come from its folder as the small,
// middle and large JPEGs its "pictures" entry names, encoded when the seed was built, so
// loading decodes nothing.
class CommunityBackendSeed {
public:
    static bool load(CommunityDatabase& db, const std::filesystem::path& seed_file, int64_t now);

    // The shipped seed is about 40 KB (its pictures are files of their own, each at most
    // CommunityBackendImages::max_bytes); a longer one is read as none.
    static constexpr std::size_t kMaxSeedBytes = 16 * 1024 * 1024;
};

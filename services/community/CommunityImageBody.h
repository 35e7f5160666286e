#pragma once

#include <optional>
#include <string>

// The body of a community picture fetched again, for the picture viewer's save when the cache
// keeps no file of it (CommunityImageCache::file_for): as the cache fetches it, an http(s)
// address downloaded within the cache's cap (CommunityImageCache::max_download_bytes), a
// "community-image://" one from the backend.
class CommunityImageBody {
public:
    CommunityImageBody() = delete;

    // The bytes, or nothing when they did not come. Blocks: never call it on the main thread.
    static std::optional<std::string> fetch(const std::string& url);
};

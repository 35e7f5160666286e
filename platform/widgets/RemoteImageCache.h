#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCache.h"

namespace lx {

// Pictures from http(s) addresses, kept decoded in memory and as downloaded in the app home's
// caches folder (Library/Caches/RemoteImages, one file per address, named by the address's
// SHA-256). A file older than kMaxAgeSeconds is fetched again. Files are written through a
// temporary file, which a process that dies mid-write leaves behind; the first load in a home
// removes those older than a minute. Safe from any thread.
class RemoteImageCache {
public:
    static RemoteImageCache& shared();

    // The decoded picture when it is in memory; never blocks.
    ImageRef cached(const std::string& url);
    // Whether the picture is in memory or in a fresh file on disk.
    bool is_cached(const std::string& url);
    // From memory, else from disk, else downloaded (10-second time-out, status 200, a non-empty
    // body of at most max_bytes that decodes as an image) and stored. Nothing on failure or for
    // an address that is not http(s). Blocks: never call it on the main thread.
    ImageRef load(const std::string& url, std::size_t max_bytes = kDefaultMaxBytes);

    // Forgets the decoded pictures; the files stay.
    void clear_memory() { memory_.clear(); }
    static std::filesystem::path folder();
    static std::filesystem::path file_for(const std::string& url);

    static constexpr std::size_t kDefaultMaxBytes = 5 * 1024 * 1024;
    static constexpr double kMaxAgeSeconds = 7 * 24 * 3600;
    static constexpr double kTimeoutSeconds = 10;

private:
    RemoteImageCache();

    // The stored picture, unless its file is larger than the load may take.
    ImageRef from_disk(const std::string& url, std::size_t max_bytes);
    void remove_cut_writes();

    ImageCache memory_;
    // The home whose folder was last swept of cut writes (AppPaths::home_generation).
    std::atomic<uint64_t> swept_generation_ = 0;
};

}  // namespace lx

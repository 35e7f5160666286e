#include "platform/widgets/RemoteImageCache.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <system_error>

#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Sha256.h"
#include "platform/foundation/Url.h"
#include "platform/graphics/PictureDecoder.h"
#include "platform/ui/Device.h"
#include "platform/widgets/PictureDownloads.h"

namespace lx {

namespace {

// As much as a page keeps beyond what it shows (WebPage::kPicturesBytes): a picture a page let
// go of is let go of here too before long, not held on for the page's sake.
constexpr std::size_t kMemoryBytes = 8 * 1024 * 1024;

bool is_web_address(const std::string& url) {
    auto parsed = Url::parse(url);
    return parsed && parsed->is_web();
}

ImageRef decode(const std::string& bytes, ShownPixels shown) {
    return PictureDecoder::decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), shown);
}

// Whether a body that gave no picture for a view of `shown` pixels did so only for being too
// large for it, and may still be decoded for a smaller view.
bool too_large_for(const std::string& body, ShownPixels shown) {
    return !PictureDownloads::fits(body, shown) &&
           PictureDownloads::fits(body, PictureDownloads::kSmallestView);
}

bool is_fresh(const std::filesystem::path& file) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    if (error)
        return false;
    const auto age = std::filesystem::file_time_type::clock::now() - written;
    return std::chrono::duration<double>(age).count() < RemoteImageCache::kMaxAgeSeconds;
}

}  // namespace

RemoteImageCache& RemoteImageCache::shared() {
    static auto* cache = new RemoteImageCache();
    return *cache;
}

RemoteImageCache::RemoteImageCache() : memory_(kMemoryBytes) {}

std::filesystem::path RemoteImageCache::folder() {
    return AppPaths::caches() / "RemoteImages";
}

std::filesystem::path RemoteImageCache::file_for(const std::string& url) {
    return folder() / Sha256::hex(url);
}

ImageRef RemoteImageCache::cached(const std::string& url, ShownPixels shown) {
    return memory_.cached(PictureDownloads::memory_key(url, shown));
}

ImageRef RemoteImageCache::cached(const std::string& url) {
    return cached(url, Device::current().screen_pixels());
}

bool RemoteImageCache::is_cached(const std::string& url) {
    if (url.empty())
        return false;
    if (cached(url))
        return true;
    const auto file = file_for(url);
    return FileSystem::exists(file) && is_fresh(file);
}

ImageRef RemoteImageCache::from_disk(const std::string& url,
                                     ShownPixels shown,
                                     std::size_t max_bytes) {
    const auto file = file_for(url);
    if (!is_fresh(file))
        return nullptr;
    auto stored = PictureDownloads::read(file, max_bytes);
    if (!stored)
        return nullptr;
    ImageRef image = decode(stored->bytes, shown);
    if (image)
        return image;
    if (too_large_for(stored->bytes, shown))
        PictureDownloads::refuse(url, stored->bytes, shown);  // the file stays for smaller views
    else
        FileSystem::remove(file);  // a damaged file is fetched again
    return nullptr;
}

void RemoteImageCache::remove_cut_writes() {
    // Once a home: nothing but a later sweep removes the temporary file of a write that never
    // reached its rename, and a picture is often several megabytes.
    const uint64_t generation = AppPaths::home_generation();
    if (swept_generation_.load() != generation &&
        swept_generation_.exchange(generation) != generation)
        FileSystem::remove_stale_temp_files(folder());
}

std::optional<PictureDownloads::Refusal> RemoteImageCache::refusal(const std::string& url,
                                                                   ShownPixels shown,
                                                                   std::size_t max_bytes) {
    if (auto refused = PictureDownloads::refusal(url, shown))
        return refused;
    return PictureDownloads::download_refusal(url, max_bytes);
}

std::optional<PictureDownloads::Refusal> RemoteImageCache::refusal(const std::string& url,
                                                                   std::size_t max_bytes) {
    return refusal(url, Device::current().screen_pixels(), max_bytes);
}

ImageRef RemoteImageCache::load(const std::string& url, std::size_t max_bytes) {
    return load(url, Device::current().screen_pixels(), max_bytes);
}

ImageRef RemoteImageCache::load(const std::string& url,
                                ShownPixels shown,
                                std::size_t max_bytes,
                                std::shared_ptr<const PictureDemand> demand,
                                std::function<void()> slow) {
    if (!is_web_address(url))
        return nullptr;
    // Here rather than at the cache's making: a load is off the main thread and may block.
    remove_cut_writes();
    const std::string key = PictureDownloads::memory_key(url, shown);
    // Once round, or again after waiting for another load's download: it left the picture on
    // disk, or its refusal.
    for (;;) {
        if (auto image = memory_.cached(key))
            return image;
        // A body that gave no picture for a view of this size is not fetched again, nor one
        // over this load's cap or whose download failed lately; a copy on disk is still read.
        if (PictureDownloads::refusal(url, shown))
            return nullptr;
        ImageRef image = from_disk(url, shown, max_bytes);
        if (!image && refusal(url, shown, max_bytes))
            return nullptr;
        bool waited = false;
        if (!image && demand && demand->level() == PictureDemand::Level::Gone)
            return nullptr;
        if (!image)
            image = download(url, shown, max_bytes, demand, slow, waited);
        if (waited)
            continue;
        if (image)
            memory_.insert(key, image);
        return image;
    }
}

ImageRef RemoteImageCache::download(const std::string& url,
                                    ShownPixels shown,
                                    std::size_t max_bytes,
                                    const std::shared_ptr<const PictureDemand>& demand,
                                    std::function<void()> slow,
                                    bool& waited) {
    {
        std::unique_lock lock(downloads_mutex_);
        const auto [entry, first] = downloading_.try_emplace(url);
        entry->second.push_back(demand);
        if (!first) {
            ThreadPool::BlockingScope waiting;
            download_ended_.wait(lock, [&] { return !downloading_.contains(url); });
            waited = true;
            return nullptr;
        }
    }
    struct Ended {
        RemoteImageCache& cache;
        const std::string& url;
        ~Ended() {
            {
                std::lock_guard lock(cache.downloads_mutex_);
                cache.downloading_.erase(url);
            }
            cache.download_ended_.notify_all();
        }
    } ended{*this, url};

    HttpOptions options;
    options.max_body_bytes = max_bytes;
    auto download = PictureDownloads::get(
        url, options, [this, url] { return demand_for(url); }, std::move(slow));
    auto body = std::move(download.result).body_if_ok();
    if (!body || body->empty())
        return nullptr;
    ImageRef image = decode(*body, shown);
    if (!image)
        PictureDownloads::refuse(url, *body, shown);
    // A picture only too large for this view is kept for smaller ones.
    if ((image || too_large_for(*body, shown)) && FileSystem::create_directories(folder()))
        FileSystem::write_file_atomic(file_for(url), *body);
    return image;
}

PictureDemand::Level RemoteImageCache::demand_for(const std::string& url) {
    std::lock_guard lock(downloads_mutex_);
    auto level = PictureDemand::Level::Gone;
    if (auto entry = downloading_.find(url); entry != downloading_.end()) {
        for (const auto& demand : entry->second)
            level = std::max(level, demand ? demand->level() : PictureDemand::Level::OnScreen);
    }
    return level;
}

}  // namespace lx

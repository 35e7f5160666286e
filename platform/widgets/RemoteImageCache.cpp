#include "platform/widgets/RemoteImageCache.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <system_error>

#include "platform/dispatch/DispatchQueue.h"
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
                                std::shared_ptr<const PictureDemand> demand) {
    struct Outcome {
        std::mutex mutex;
        std::condition_variable came;
        std::optional<ImageRef> image;
    };
    auto outcome = std::make_shared<Outcome>();
    load_then(url, {shown, max_bytes, std::move(demand), 0}, [outcome](ImageRef image) {
        std::lock_guard lock(outcome->mutex);
        outcome->image = std::move(image);
        outcome->came.notify_all();
    });
    std::unique_lock lock(outcome->mutex);
    if (!outcome->image) {
        ThreadPool::BlockingScope waiting;
        outcome->came.wait(lock, [&outcome] { return outcome->image.has_value(); });
    }
    return std::move(*outcome->image);
}

void RemoteImageCache::load_then(const std::string& url, Asked asked, Loaded loaded) {
    if (!is_web_address(url)) {
        loaded(nullptr);
        return;
    }
    if (auto image = memory_.cached(PictureDownloads::memory_key(url, asked.shown))) {
        loaded(std::move(image));
        return;
    }
    DispatchQueue::blocking()->async(
        [this, url, waiter = Waiter{std::move(asked), std::move(loaded)}]() mutable {
            look(url, std::move(waiter));
        });
}

void RemoteImageCache::look(const std::string& url, Waiter waiter) {
    // Here rather than at the cache's making: a load is off the main thread and may block.
    remove_cut_writes();
    const Asked& asked = waiter.asked;
    const std::string key = PictureDownloads::memory_key(url, asked.shown);
    if (auto image = memory_.cached(key))
        return waiter.loaded(std::move(image));
    // A body that gave no picture for a view of this size is not fetched again, nor one over
    // this load's cap or whose download failed lately; a copy on disk is still read, before
    // and whatever the network holds.
    if (PictureDownloads::refusal(url, asked.shown))
        return waiter.loaded(nullptr);
    if (ImageRef image = from_disk(url, asked.shown, asked.max_bytes)) {
        memory_.insert(key, image);
        return waiter.loaded(std::move(image));
    }
    if (refusal(url, asked.shown, asked.max_bytes) ||
        (asked.demand && asked.demand->level() == PictureDemand::Level::Gone))
        return waiter.loaded(nullptr);
    join(url, std::move(waiter));
}

void RemoteImageCache::join(const std::string& url, Waiter waiter) {
    const std::int64_t order = waiter.asked.order;
    {
        std::lock_guard lock(downloads_mutex_);
        auto [entry, first] = downloading_.try_emplace(url);
        entry->second.push_back(std::move(waiter));
        if (!first)
            return;
    }
    PictureLink::shared().request(
        [this, url] { return demand_for(url); }, order,
        [this, url](std::optional<PictureLink::Turn> turn) { download(url, std::move(turn)); });
}

void RemoteImageCache::download(const std::string& url, std::optional<PictureLink::Turn> turn) {
    std::size_t max_bytes = 0;
    {
        std::lock_guard lock(downloads_mutex_);
        for (const auto& waiter : downloading_[url])
            max_bytes = std::max(max_bytes, waiter.asked.max_bytes);
    }
    // Every load went before its turn, or the process is ending: nothing is fetched.
    if (!turn)
        return finish(url, {}, true);
    if (demand_for(url) == PictureDemand::Level::Gone)
        return finish(url, {}, false);
    HttpOptions options;
    options.max_body_bytes = max_bytes;
    auto download = PictureDownloads::get(
        url, options, [this, url] { return demand_for(url); }, &*turn);
    // The link is free for the next picture while this one decodes.
    turn.reset();
    auto body = std::move(download.result).body_if_ok();
    if (!body || body->empty())
        return finish(url, {}, true);
    std::vector<std::pair<ShownPixels, ImageRef>> decoded;
    bool keep = false;
    // Views go while the sizes before theirs decode; those joining meanwhile are decoded for.
    for (;;) {
        const auto sizes = wanted_sizes(url);
        auto next = std::find_if(sizes.begin(), sizes.end(), [&decoded](ShownPixels shown) {
            return std::none_of(decoded.begin(), decoded.end(),
                                [shown](const auto& done) { return done.first == shown; });
        });
        if (next == sizes.end())
            break;
        ImageRef image = decode(*body, *next);
        if (image)
            memory_.insert(PictureDownloads::memory_key(url, *next), image);
        else
            PictureDownloads::refuse(url, *body, *next);
        // A picture only too large for this view is kept for smaller ones.
        keep = keep || image || too_large_for(*body, *next);
        decoded.emplace_back(*next, std::move(image));
    }
    if ((keep ||
         (decoded.empty() && PictureDownloads::fits(*body, PictureDownloads::kSmallestView))) &&
        FileSystem::create_directories(folder()))
        FileSystem::write_file_atomic(file_for(url), *body);
    // The body is let go of before anyone hears of its picture.
    body.reset();
    download.grant.reset();
    finish(url, decoded, false);
}

void RemoteImageCache::finish(const std::string& url,
                              const std::vector<std::pair<ShownPixels, ImageRef>>& decoded,
                              bool failed) {
    std::vector<Waiter> waiters;
    {
        std::lock_guard lock(downloads_mutex_);
        auto entry = downloading_.find(url);
        if (entry == downloading_.end())
            return;
        waiters = std::move(entry->second);
        downloading_.erase(entry);
    }
    for (auto& waiter : waiters) {
        auto found = std::find_if(decoded.begin(), decoded.end(), [&waiter](const auto& done) {
            return done.first == waiter.asked.shown;
        });
        const bool gone =
            waiter.asked.demand && waiter.asked.demand->level() == PictureDemand::Level::Gone;
        if (found != decoded.end() || failed || gone)
            waiter.loaded(found != decoded.end() ? found->second : nullptr);
        else
            look(url, std::move(waiter));  // joined for a size not decoded: from the disk copy
    }
}

std::vector<ShownPixels> RemoteImageCache::wanted_sizes(const std::string& url) {
    std::vector<ShownPixels> sizes;
    std::lock_guard lock(downloads_mutex_);
    auto entry = downloading_.find(url);
    if (entry == downloading_.end())
        return sizes;
    for (const auto& waiter : entry->second) {
        const auto& demand = waiter.asked.demand;
        if (demand && demand->level() == PictureDemand::Level::Gone)
            continue;
        if (std::find(sizes.begin(), sizes.end(), waiter.asked.shown) == sizes.end())
            sizes.push_back(waiter.asked.shown);
    }
    return sizes;
}

PictureDemand::Level RemoteImageCache::demand_for(const std::string& url) {
    std::lock_guard lock(downloads_mutex_);
    auto level = PictureDemand::Level::Gone;
    if (auto entry = downloading_.find(url); entry != downloading_.end()) {
        for (const auto& waiter : entry->second) {
            const auto& demand = waiter.asked.demand;
            level = std::max(level, demand ? demand->level() : PictureDemand::Level::OnScreen);
        }
    }
    return level;
}

}  // namespace lx

#include "services/community/CommunityImageCache.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <tuple>

#include <sys/stat.h>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Folder.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Sha256.h"
#include "platform/graphics/PictureDecoder.h"
#include "platform/ui/Device.h"
#include "platform/widgets/PictureDownloads.h"
#include "services/community/CommunityService.h"
#include "services/community/backend/CommunityBackend.h"

namespace {

std::filesystem::path folder() {
    return lx::AppPaths::caches() / "community_images";
}

lx::Error url_error(int code, const std::string& reason) {
    return CommunityService::makeError(CommunityService::urlErrorDomain, code, reason);
}

std::span<const uint8_t> bytes_of(const std::string& bytes) {
    return std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

double age_seconds(const std::filesystem::path& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return 1e18;
    return std::chrono::duration<double>(std::filesystem::file_time_type::clock::now() - written)
        .count();
}

// A name the cache gives a picture: the SHA-256 of its address, 64 lowercase hexadecimal digits.
bool is_cache_file_name(std::string_view name) {
    return name.size() == 64 && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool is_image_type(const std::optional<std::string>& type) {
    return !type || type->rfind("image/", 0) == 0 ||
           type->rfind("application/octet-stream", 0) == 0;
}

}  // namespace

CommunityImageCache& CommunityImageCache::shared() {
    // Never destroyed: downloads may still report back while the process exits.
    static auto* cache = new CommunityImageCache();
    return *cache;
}

CommunityImageCache::CommunityImageCache() : memory_(memory_bytes) {}

bool CommunityImageCache::is_loadable(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "community-image://"}) {
        const std::string prefix(scheme);
        if (url.size() > prefix.size() && url.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

std::filesystem::path CommunityImageCache::file_for(const std::string& url) {
    return folder() / lx::Sha256::hex(url);
}

lx::ImageRef CommunityImageCache::cached(const std::string& url, lx::ShownPixels shown) {
    return url.empty() ? nullptr : memory_.cached(lx::PictureDownloads::memory_key(url, shown));
}

lx::ImageRef CommunityImageCache::cached(const std::string& url) {
    return cached(url, lx::Device::current().screen_pixels());
}

bool CommunityImageCache::is_cached(const std::string& url, double max_age_seconds) {
    if (url.empty())
        return false;
    if (cached(url))
        return true;
    const auto path = file_for(url);
    return lx::FileSystem::exists(path) && age_seconds(path) < max_age_seconds;
}

CommunityImageCache::Ticket CommunityImageCache::load(const std::string& url,
                                                      double max_age_seconds,
                                                      Progress progress,
                                                      Done done) {
    return load(url, lx::Device::current().screen_pixels(), max_age_seconds, std::move(progress),
                std::move(done));
}

CommunityImageCache::Ticket CommunityImageCache::load(const std::string& url,
                                                      lx::ShownPixels shown,
                                                      double max_age_seconds,
                                                      Progress progress,
                                                      Done done) {
    Ticket ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = next_ticket_++;
    }
    join(url, max_age_seconds, {ticket, shown, std::move(progress), std::move(done)});
    return ticket;
}

void CommunityImageCache::join(const std::string& url, double max_age, Waiter waiter) {
    std::unique_lock lock(mutex_);
    auto [job, created] = jobs_.try_emplace(url);
    job->second.waiters.push_back(std::move(waiter));
    if (!created)
        return;
    job->second.url = url;
    job->second.max_age = max_age;
    lock.unlock();
    lx::DispatchQueue::blocking()->async([this, url, max_age] { run(url, max_age); });
}

void CommunityImageCache::cancel(Ticket ticket) {
    {
        std::lock_guard lock(mutex_);
        for (auto& [url, job] : jobs_) {
            std::erase_if(job.waiters, [ticket](const Waiter& w) { return w.ticket == ticket; });
        }
        parked_.erase(ticket);
    }
    // A download waiting for room or for its turn that no view waits for any more stops
    // waiting, and one under way ends at its next bytes.
    lx::PictureDownloads::body_budget().demand_changed();
    lx::PictureLink::shared().demand_changed();
}

void CommunityImageCache::set_hidden(Ticket ticket, bool hidden) {
    {
        std::unique_lock lock(mutex_);
        if (auto parked = parked_.find(ticket); parked != parked_.end() && !hidden) {
            Parked back = std::move(parked->second);
            parked_.erase(parked);
            lock.unlock();
            back.waiter.level = lx::PictureDemand::Level::OnScreen;
            join(back.url, back.max_age, std::move(back.waiter));
            return;
        }
        for (auto& [url, job] : jobs_) {
            for (auto& waiter : job.waiters) {
                if (waiter.ticket == ticket)
                    waiter.level = hidden ? lx::PictureDemand::Level::Hidden
                                          : lx::PictureDemand::Level::OnScreen;
            }
        }
    }
    lx::PictureDownloads::body_budget().demand_changed();
    lx::PictureLink::shared().demand_changed();
}

void CommunityImageCache::remove_cut_writes() {
    // Once a home: nothing but a later sweep removes the temporary file of a write that never
    // reached its rename, and the disk trim counts it against the cache's room.
    const uint64_t generation = lx::AppPaths::home_generation();
    if (swept_generation_.load() != generation &&
        swept_generation_.exchange(generation) != generation)
        lx::FileSystem::remove_stale_temp_files(folder());
}

void CommunityImageCache::run(const std::string& url, double max_age) {
    remove_cut_writes();
    // Every view that asked went before its turn: nothing is fetched for nobody. One that
    // joins meanwhile starts a load of its own (finish).
    if (demand(url) == lx::PictureDemand::Level::Gone) {
        finish(url, {}, std::nullopt);
        return;
    }
    // A body that gave no picture for the views waiting is not fetched again.
    if (refused_to_waiters(url)) {
        finish(url, {}, std::nullopt);
        return;
    }
    const auto path = file_for(url);
    if (lx::FileSystem::exists(path) && age_seconds(path) < max_age) {
        auto stored = lx::PictureDownloads::read(path, max_download_bytes);
        auto decoded = stored ? decode_for_waiters(url, stored->bytes) : Decoded{};
        // Anything else is a damaged file, fetched again.
        if (stored && worth_keeping(decoded, stored->bytes)) {
            refuse_failed(url, stored->bytes, decoded);
            finish(url, std::move(decoded), std::nullopt);
            return;
        }
    }
    // Nor is one over the cap, or whose download failed lately.
    if (auto refused = lx::PictureDownloads::download_refusal(url, max_download_bytes)) {
        finish(url, {}, lx::PictureDownloads::error(*refused));
        return;
    }
    if (url.rfind("community-image://", 0) == 0) {
        CommunityService::backend()->fetch_blob(
            url, [this, url](std::optional<std::string> bytes, std::optional<lx::Error> error) {
                if (!bytes) {
                    finish(url, {}, error ? error : url_error(-1011, "no image"));
                    return;
                }
                // Decoding stays off the backend's queue.
                lx::DispatchQueue::global()->async(
                    [this, url, bytes = std::move(*bytes)] { store(url, bytes); });
            });
        return;
    }
    lx::PictureLink::shared().request(
        [this, url] { return demand(url); }, 0,
        [this, url](std::optional<lx::PictureLink::Turn> turn) { download(url, std::move(turn)); });
}

void CommunityImageCache::download(const std::string& url,
                                   std::optional<lx::PictureLink::Turn> turn) {
    // Every view went before the turn came, or the process is ending.
    if (!turn || demand(url) == lx::PictureDemand::Level::Gone) {
        finish(url, {}, std::nullopt);
        return;
    }
    lx::HttpOptions options;
    options.max_body_bytes = max_download_bytes;
    options.progress = [this, url](uint64_t received, uint64_t total) {
        if (total > 0)
            report_progress(url, static_cast<double>(received) / static_cast<double>(total));
        return true;
    };
    // The body's grant is held until its pictures are decoded and it is stored.
    auto download = lx::PictureDownloads::get(
        url, options, [this, url] { return demand(url); }, &*turn);
    // The link is free for the next picture while this one decodes.
    turn.reset();
    const auto& result = download.result;
    // Cancelled once no view waited for it: as above.
    if (!result.ok() && result.error.code == lx::HttpClient::Cancelled) {
        finish(url, {}, std::nullopt);
        return;
    }
    if (!result.ok() && result.error.code == lx::HttpClient::TooLarge) {
        finish(url, {}, lx::PictureDownloads::error(lx::PictureDownloads::Refusal::TooLarge));
        return;
    }
    if (!result.ok()) {
        const int code = result.error.code == lx::HttpClient::Timeout      ? -1001
                         : result.error.code == lx::HttpClient::InvalidUrl ? -1000
                                                                           : -1004;
        finish(url, {}, url_error(code, "image download failed"));
        return;
    }
    // Moved out, not copied: a photo's body is megabytes, and the download (its grant) stays
    // until it is stored.
    auto body = std::move(download.result).body_if_ok();
    if (!body || body->empty() || !is_image_type(result.response->header("Content-Type"))) {
        // A reply whose status failed is remembered by get() when it says the address has no
        // picture; a 200 whose body is none of a picture does.
        if (body)
            lx::PictureDownloads::fail(url);
        finish(url, {}, url_error(-1011, "bad image response"));
        return;
    }
    store(url, *body);
}

void CommunityImageCache::store(const std::string& url, const std::string& bytes) {
    auto decoded = decode_for_waiters(url, bytes);
    if (!worth_keeping(decoded, bytes)) {
        finish(url, {},
               lx::PictureDownloads::error(
                   lx::PictureDownloads::refuse(url, bytes, lx::PictureDownloads::kSmallestView)));
        return;
    }
    refuse_failed(url, bytes, decoded);
    const auto path = file_for(url);
    lx::FileSystem::create_directories(path.parent_path());
    // Only a folder the trim can reach is written to: through a link at its name the trim
    // removes nothing, and the pictures would pile up without end where it leads.
    if (const lx::Folder cache = lx::Folder::open(folder())) {
        lx::FileSystem::write_file_atomic(path, bytes);
        trim_disk(cache);
    }
    finish(url, std::move(decoded), std::nullopt);
}

void CommunityImageCache::report_progress(const std::string& url, double fraction) {
    lx::main_async([this, url, fraction] {
        std::vector<Progress> listeners;
        {
            std::lock_guard lock(mutex_);
            auto job = jobs_.find(url);
            if (job == jobs_.end())
                return;
            for (const auto& waiter : job->second.waiters)
                listeners.push_back(waiter.progress);
        }
        for (const auto& listener : listeners) {
            if (listener)
                listener(std::min(1.0, fraction));
        }
    });
}

lx::PictureDemand::Level CommunityImageCache::demand(const std::string& url) {
    std::lock_guard lock(mutex_);
    auto level = lx::PictureDemand::Level::Gone;
    if (auto job = jobs_.find(url); job != jobs_.end()) {
        for (const auto& waiter : job->second.waiters)
            level = std::max(level, waiter.level);
    }
    return level;
}

std::vector<lx::ShownPixels> CommunityImageCache::waiting_sizes(const std::string& url,
                                                                bool on_screen_only) {
    std::vector<lx::ShownPixels> sizes;
    std::lock_guard lock(mutex_);
    auto job = jobs_.find(url);
    if (job == jobs_.end())
        return sizes;
    for (const auto& waiter : job->second.waiters) {
        if (on_screen_only && waiter.level != lx::PictureDemand::Level::OnScreen)
            continue;
        if (std::find(sizes.begin(), sizes.end(), waiter.shown) == sizes.end())
            sizes.push_back(waiter.shown);
    }
    return sizes;
}

bool CommunityImageCache::refused_to_waiters(const std::string& url) {
    auto sizes = waiting_sizes(url);
    if (sizes.empty())
        sizes.push_back(lx::PictureDownloads::kSmallestView);
    return std::all_of(sizes.begin(), sizes.end(), [&url](lx::ShownPixels shown) {
        return lx::PictureDownloads::refusal(url, shown).has_value();
    });
}

CommunityImageCache::Decoded CommunityImageCache::decode_for_waiters(const std::string& url,
                                                                     const std::string& bytes) {
    Decoded decoded;
    // Nobody sees a hidden view: its picture is decoded when it comes back, from the disk.
    for (const auto& shown : waiting_sizes(url, true)) {
        // Views go while the sizes before theirs decode: a decode nobody waits for any more is
        // dropped, and its bytes stay on disk for when a view asks again.
        const auto waiting = waiting_sizes(url, true);
        if (std::find(waiting.begin(), waiting.end(), shown) == waiting.end())
            continue;
        if (auto refusal = lx::PictureDownloads::refusal(url, shown)) {
            decoded.push_back({shown, nullptr, lx::PictureDownloads::error(*refusal)});
            continue;
        }
        decoded.push_back({shown, lx::PictureDecoder::decode(bytes_of(bytes), shown), {}});
    }
    return decoded;
}

bool CommunityImageCache::worth_keeping(const Decoded& decoded, const std::string& bytes) {
    if (std::any_of(decoded.begin(), decoded.end(),
                    [](const Decode& decode) { return decode.image != nullptr; }))
        return true;
    return lx::PictureDownloads::fits(bytes, lx::PictureDownloads::kSmallestView) &&
           std::none_of(decoded.begin(), decoded.end(), [&bytes](const Decode& decode) {
               return lx::PictureDownloads::fits(bytes, decode.shown);
           });
}

void CommunityImageCache::refuse_failed(const std::string& url,
                                        const std::string& bytes,
                                        Decoded& decoded) {
    for (auto& decode : decoded) {
        if (!decode.image && !decode.refused)
            decode.refused =
                lx::PictureDownloads::error(lx::PictureDownloads::refuse(url, bytes, decode.shown));
    }
}

void CommunityImageCache::finish(const std::string& url,
                                 Decoded decoded,
                                 std::optional<lx::Error> error) {
    for (const auto& decode : decoded) {
        if (decode.image)
            memory_.insert(lx::PictureDownloads::memory_key(url, decode.shown), decode.image);
    }
    lx::main_async([this, url, decoded = std::move(decoded), error] {
        std::vector<Waiter> waiters;
        double max_age = 0;
        {
            std::lock_guard lock(mutex_);
            auto job = jobs_.find(url);
            if (job == jobs_.end())
                return;
            waiters = std::move(job->second.waiters);
            max_age = job->second.max_age;
            jobs_.erase(job);
        }
        for (auto& waiter : waiters) {
            auto found = std::find_if(decoded.begin(), decoded.end(), [&](const auto& decode) {
                return decode.shown == waiter.shown;
            });
            std::optional<lx::Error> failure = error;
            if (found == decoded.end() && !error &&
                waiter.level == lx::PictureDemand::Level::Hidden) {
                // Decoded once its view is back in a window (set_hidden).
                std::lock_guard lock(mutex_);
                parked_.emplace(waiter.ticket, Parked{url, max_age, std::move(waiter)});
                continue;
            }
            if (found != decoded.end()) {
                failure = found->refused;
            } else if (!failure) {
                if (auto refusal = lx::PictureDownloads::refusal(url, waiter.shown)) {
                    failure = lx::PictureDownloads::error(*refusal);
                } else {
                    // Joined after the decode, for a size not decoded: a load of its own, from
                    // the disk copy just kept.
                    join(url, max_age, std::move(waiter));
                    continue;
                }
            }
            const lx::ImageRef image = found == decoded.end() ? nullptr : found->image;
            if (image && waiter.progress)
                waiter.progress(1);
            if (waiter.done)
                waiter.done(image, image     ? std::nullopt
                                   : failure ? failure
                                             : url_error(-1011, "not an image"));
        }
    });
}

void CommunityImageCache::trim_disk(const lx::Folder& cache) {
    // One trim at a time: two that listed the same files would each remove the oldest for the
    // same excess. One that waits lists what the other left.
    static std::mutex trimming;
    std::lock_guard lock(trimming);
    struct Kept {
        timespec written;
        uintmax_t bytes;
        std::string name;
    };
    std::vector<Kept> files;
    uintmax_t total = 0;
    for (auto& name : cache.names()) {
        // Only the pictures the cache names; a file whose size cannot be read is not counted,
        // and not removed.
        const auto info = is_cache_file_name(name) ? cache.status(name) : std::nullopt;
        if (!info || !S_ISREG(info->st_mode))
            continue;
        total += uintmax_t(info->st_size);
        files.push_back({info->st_mtim, uintmax_t(info->st_size), std::move(name)});
    }
    if (total <= disk_bytes)
        return;
    std::sort(files.begin(), files.end(), [](const Kept& a, const Kept& b) {
        return std::tie(a.written.tv_sec, a.written.tv_nsec, a.name) <
               std::tie(b.written.tv_sec, b.written.tv_nsec, b.name);
    });
    for (const auto& file : files) {
        if (total <= disk_bytes)
            break;
        if (cache.remove_file(file.name))
            total -= file.bytes;
    }
}

#include "services/community/CommunityImageCache.h"

#include <chrono>
#include <span>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Sha256.h"
#include "services/community/CommunityService.h"
#include "services/community/backend/CommunityBackend.h"

namespace {

std::filesystem::path folder() {
    return lx::AppPaths::caches() / "community_images";
}

lx::Error url_error(int code, const std::string& reason) {
    return CommunityService::makeError(CommunityService::urlErrorDomain, code, reason);
}

lx::ImageRef decode(const std::string& bytes) {
    return lx::Image::from_data(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

double age_seconds(const std::filesystem::path& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return 1e18;
    return std::chrono::duration<double>(std::filesystem::file_time_type::clock::now() - written)
        .count();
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

lx::ImageRef CommunityImageCache::cached(const std::string& url) {
    return url.empty() ? nullptr : memory_.cached(url);
}

bool CommunityImageCache::is_cached(const std::string& url, double max_age_seconds) {
    if (url.empty())
        return false;
    if (memory_.cached(url))
        return true;
    const auto path = file_for(url);
    return lx::FileSystem::exists(path) && age_seconds(path) < max_age_seconds;
}

CommunityImageCache::Ticket CommunityImageCache::load(const std::string& url,
                                                      double max_age_seconds,
                                                      Progress progress,
                                                      Done done) {
    std::unique_lock lock(mutex_);
    const Ticket ticket = next_ticket_++;
    auto [job, created] = jobs_.try_emplace(url);
    job->second.waiters.push_back({ticket, std::move(progress), std::move(done)});
    if (!created)
        return ticket;
    job->second.url = url;
    job->second.max_age = max_age_seconds;
    pending_.push_back(url);
    lock.unlock();
    start_next();
    return ticket;
}

void CommunityImageCache::cancel(Ticket ticket) {
    std::lock_guard lock(mutex_);
    for (auto& [url, job] : jobs_) {
        std::erase_if(job.waiters, [ticket](const Waiter& w) { return w.ticket == ticket; });
    }
}

void CommunityImageCache::start_next() {
    std::string url;
    double max_age = 0;
    {
        std::lock_guard lock(mutex_);
        if (running_ >= max_downloads || pending_.empty())
            return;
        url = pending_.front();
        pending_.pop_front();
        max_age = jobs_[url].max_age;
        ++running_;
    }
    lx::DispatchQueue::global()->async([this, url, max_age] { run(url, max_age); });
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
    const auto path = file_for(url);
    if (lx::FileSystem::exists(path) && age_seconds(path) < max_age) {
        auto bytes = lx::FileSystem::read_file(path, max_download_bytes);
        if (auto image = bytes ? decode(*bytes) : nullptr) {
            finish(url, image, std::nullopt);
            return;
        }
    }
    auto store = [this, url, path](const std::string& bytes) {
        auto image = decode(bytes);
        if (!image) {
            finish(url, nullptr, url_error(-1011, "not an image"));
            return;
        }
        lx::FileSystem::create_directories(path.parent_path());
        lx::FileSystem::write_file_atomic(path, bytes);
        trim_disk();
        finish(url, image, std::nullopt);
    };
    if (url.rfind("community-image://", 0) == 0) {
        CommunityService::backend()->fetch_blob(
            url,
            [this, url, store](std::optional<std::string> bytes, std::optional<lx::Error> error) {
                if (!bytes) {
                    finish(url, nullptr, error ? error : url_error(-1011, "no image"));
                    return;
                }
                // Decoding stays off the backend's queue.
                lx::DispatchQueue::global()->async(
                    [store, bytes = std::move(*bytes)] { store(bytes); });
            });
        return;
    }
    lx::HttpOptions options;
    options.max_body_bytes = max_download_bytes;
    options.progress = [this, url](uint64_t received, uint64_t total) {
        if (total > 0)
            report_progress(url, static_cast<double>(received) / static_cast<double>(total));
        return true;
    };
    auto result = lx::HttpClient::get(url, options);
    if (!result.ok()) {
        const int code = result.error.code == lx::HttpClient::Timeout      ? -1001
                         : result.error.code == lx::HttpClient::InvalidUrl ? -1000
                                                                           : -1004;
        finish(url, nullptr, url_error(code, "image download failed"));
        return;
    }
    auto body = result.body_if_ok();
    if (!body || body->empty() || !is_image_type(result.response->header("Content-Type"))) {
        finish(url, nullptr, url_error(-1011, "bad image response"));
        return;
    }
    store(*body);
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

void CommunityImageCache::finish(const std::string& url,
                                 lx::ImageRef image,
                                 std::optional<lx::Error> error) {
    if (image)
        memory_.insert(url, image);
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    start_next();
    lx::main_async([this, url, image, error] {
        std::vector<Waiter> waiters;
        {
            std::lock_guard lock(mutex_);
            auto job = jobs_.find(url);
            if (job == jobs_.end())
                return;
            waiters = std::move(job->second.waiters);
            jobs_.erase(job);
        }
        for (const auto& waiter : waiters) {
            if (image && waiter.progress)
                waiter.progress(1);
            if (waiter.done)
                waiter.done(image, error);
        }
    });
}

void CommunityImageCache::trim_disk() {
    std::error_code error;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder(), error)) {
        if (!entry.is_regular_file(error))
            continue;
        total += entry.file_size(error);
        files.emplace_back(entry.last_write_time(error), entry.path());
    }
    if (total <= disk_bytes)
        return;
    std::sort(files.begin(), files.end());
    for (const auto& [time, path] : files) {
        if (total <= disk_bytes)
            break;
        total -= std::filesystem::file_size(path, error);
        std::filesystem::remove(path, error);
    }
}

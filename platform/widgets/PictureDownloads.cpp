#include "platform/widgets/PictureDownloads.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <system_error>
#include <utility>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/LruCache.h"
#include "platform/graphics/PictureDecoder.h"

namespace lx {

namespace {

// The refused addresses of the home they were met in (AppPaths::home_generation): another home
// is another cache.
struct Refused {
    std::mutex mutex;
    std::uint64_t generation = 0;
    LruCache<std::string, PictureDownloads::Refusal> addresses{PictureDownloads::kMaxRefused};

    LruCache<std::string, PictureDownloads::Refusal>& of_this_home() {
        std::lock_guard lock(mutex);
        if (const std::uint64_t now = AppPaths::home_generation(); now != generation) {
            generation = now;
            addresses.clear();
        }
        return addresses;
    }
};

Refused& refused() {
    // Never destroyed: a download may finish on a worker while the process exits.
    static auto* addresses = new Refused();
    return *addresses;
}

}  // namespace

DecodeBudget& PictureDownloads::body_budget() {
    static auto* budget = new DecodeBudget(kBodyBytes);
    return *budget;
}

PictureDownloads::Download PictureDownloads::get(std::string_view url, HttpOptions options) {
    const auto cap = static_cast<std::int64_t>(
        std::min<std::size_t>(options.max_body_bytes, static_cast<std::size_t>(kBodyBytes)));
    options.max_body_bytes = static_cast<std::size_t>(cap);
    Download download;
    auto& grant = download.grant;
    auto reported = std::move(options.progress);
    options.progress = [&grant, cap, reported](std::uint64_t received, std::uint64_t total) {
        // Before the headers nothing is known and nothing is held. A reply that does not say
        // its length may take the whole cap.
        const std::int64_t needed =
            total > 0 ? static_cast<std::int64_t>(std::min(total, static_cast<std::uint64_t>(cap)))
            : received > 0 ? cap
                           : 0;
        // A redirect's reply may have declared less than the one that follows: its grant goes
        // before the larger one is taken, so no transfer holds part of the budget while it
        // waits for more.
        if (needed > (grant ? grant->bytes() : 0)) {
            grant.reset();
            auto taken = body_budget().take(needed);
            if (!taken)
                return false;
            grant.emplace(std::move(*taken));
        }
        return !reported || reported(received, total);
    };
    download.result = HttpClient::get(url, options);
    return download;
}

std::optional<PictureDownloads::Stored> PictureDownloads::read(const std::filesystem::path& file,
                                                               std::size_t max_bytes) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > max_bytes || size > static_cast<std::uintmax_t>(kBodyBytes))
        return std::nullopt;
    auto grant = body_budget().take(static_cast<std::int64_t>(size));
    if (!grant)
        return std::nullopt;
    // Read no further than the room taken, should the file have grown since.
    auto bytes = FileSystem::read_file(file, static_cast<std::size_t>(size));
    if (!bytes)
        return std::nullopt;
    return Stored{std::move(*bytes), std::move(*grant)};
}

PictureDownloads::Refusal PictureDownloads::refuse(const std::string& url,
                                                   const std::string& body,
                                                   PixelSize shown) {
    const auto cost = PictureDecoder::cost(
        std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()), shown);
    const Refusal why = cost && *cost > DecodeBudget::shared().capacity() ? Refusal::TooLarge
                                                                          : Refusal::NotAPicture;
    refused().of_this_home().put(url, why);
    return why;
}

std::optional<PictureDownloads::Refusal> PictureDownloads::refusal(const std::string& url) {
    return refused().of_this_home().get(url);
}

const char* PictureDownloads::text(Refusal refusal) {
    return refusal == Refusal::TooLarge ? kTooLargeText : kNotAPictureText;
}

Error PictureDownloads::error(Refusal refusal) {
    return Error{error_domain, refusal == Refusal::TooLarge ? TooLargeCode : NotAPictureCode,
                 text(refusal)};
}

}  // namespace lx

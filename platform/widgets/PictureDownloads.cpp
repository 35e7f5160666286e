#include "platform/widgets/PictureDownloads.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/LruCache.h"
#include "platform/graphics/PictureDecoder.h"
#include "platform/ui/Device.h"

namespace lx {

namespace {

// Why an address gave no picture, and to which views.
struct Refused {
    // Its body's refusal, to the views it covers.
    std::optional<PictureDownloads::Refusal> why;
    bool every_size = false;
    std::vector<ShownPixels> sizes;
    // The largest cap its body was over, 0 when none.
    std::size_t over_cap = 0;
    // When its download last failed (Clock seconds), if it did.
    std::optional<double> failed_at;

    bool covers(ShownPixels shown) const {
        return every_size || std::find(sizes.begin(), sizes.end(), shown) != sizes.end();
    }

    std::optional<PictureDownloads::Refusal> for_download(std::size_t max_bytes) const {
        if (max_bytes <= over_cap)
            return PictureDownloads::Refusal::TooLarge;
        if (failed_at && Clock::now_seconds() - *failed_at < PictureDownloads::kFailedSeconds)
            return PictureDownloads::Refusal::Failed;
        return std::nullopt;
    }
};

// The refused addresses of the home they were met in (AppPaths::home_generation): another home
// is another cache.
struct RefusedAddresses {
    std::mutex mutex;
    std::uint64_t generation = 0;
    LruCache<std::string, Refused> addresses{PictureDownloads::kMaxRefused};

    void remember(const std::string& url, PictureDownloads::Refusal why, ShownPixels shown) {
        change(url, [why, shown](Refused& refused) {
            refused.why = why;
            if (why == PictureDownloads::Refusal::NotAPicture ||
                shown == PictureDownloads::kSmallestView)
                refused.every_size = true;
            else if (!refused.covers(shown))
                refused.sizes.push_back(shown);
        });
    }

    void remember_over_cap(const std::string& url, std::size_t cap) {
        change(url,
               [cap](Refused& refused) { refused.over_cap = std::max(refused.over_cap, cap); });
    }

    void remember_failure(const std::string& url) {
        change(url, [](Refused& refused) { refused.failed_at = Clock::now_seconds(); });
    }

    std::optional<Refused> find(const std::string& url) {
        std::lock_guard lock(mutex);
        forget_other_homes_locked();
        return addresses.get(url);
    }

private:
    template <class Change>
    void change(const std::string& url, Change&& change) {
        // Under the lock from the look-up to the put, so two refusals of one address at once
        // both stay.
        std::lock_guard lock(mutex);
        forget_other_homes_locked();
        Refused refused = addresses.get(url).value_or(Refused{});
        change(refused);
        addresses.put(url, std::move(refused));
    }

    void forget_other_homes_locked() {
        if (const std::uint64_t now = AppPaths::home_generation(); now != generation) {
            generation = now;
            addresses.clear();
        }
    }
};

RefusedAddresses& refused() {
    // Never destroyed: a download may finish on a worker while the process exits.
    static auto* addresses = new RefusedAddresses();
    return *addresses;
}

// Whether a download that brought no picture's body said something of the address that
// holds a while: the server answered it has none (404 and the other statuses, an empty body),
// or the address leads nowhere a picture comes from. A failure of the link or of the server
// (no reply, refused, reset, a stall, a 5xx, 408 or 429) may pass in a moment, and a cancelled
// one (the process ending) says nothing.
bool is_definite(const HttpResult& result) {
    if (!result.ok())
        return result.error.code == HttpClient::InvalidUrl ||
               result.error.code == HttpClient::BadScheme ||
               result.error.code == HttpClient::TooManyRedirects;
    const int status = result.response->status;
    return status < 500 && status != 408 && status != 429;
}

// A body over the cap is as large whenever it is asked; a definite failure stands a while.
void remember_outcome(const std::string& url, const HttpResult& result, std::size_t cap) {
    if (result.ok() && result.response->status == 200 && !result.response->body.empty())
        return;
    if (!result.ok() && result.error.code == HttpClient::TooLarge)
        refused().remember_over_cap(url, cap);
    else if (is_definite(result))
        refused().remember_failure(url);
}

// What a body that has received `received` bytes of a reply declaring `total` (0: not said)
// holds: those bytes and a step more, within what the reply may bring.
std::int64_t held_for(std::uint64_t received, std::uint64_t total, std::int64_t cap) {
    const auto came = static_cast<std::int64_t>(std::min<std::uint64_t>(received, cap));
    const std::int64_t step =
        std::clamp(came / 4, PictureDownloads::kBodyStep, PictureDownloads::kMaxBodyStep);
    const std::int64_t most =
        total > 0 ? static_cast<std::int64_t>(std::min<std::uint64_t>(total, cap)) : cap;
    return std::max(came, std::min(came + step, most));
}

}  // namespace

DecodeBudget& PictureDownloads::body_budget() {
    static auto* budget = new DecodeBudget(kBodyBytes);
    return *budget;
}

DecodeBudget& PictureDownloads::stored_budget() {
    static auto* budget = new DecodeBudget(kStoredBytes);
    return *budget;
}

PictureDownloads::Download PictureDownloads::get(std::string_view url,
                                                 HttpOptions options,
                                                 DecodeBudget::Demand demand,
                                                 PictureLink::Turn* turn) {
    const auto cap = static_cast<std::int64_t>(
        std::min<std::size_t>(options.max_body_bytes, static_cast<std::size_t>(kBodyBytes)));
    options.max_body_bytes = static_cast<std::size_t>(cap);
    // A transfer held on the link (PictureLink) takes no more of it than this window.
    options.receive_buffer_bytes = kReceiveBufferBytes;
    Download download;
    auto& grant = download.grant;
    // The room a body of no declared length found missing, to be held before it is sent again.
    std::int64_t missing = 0;
    // Waits, held where it is (off the transfer's clocks), for `bytes` of room in all.
    auto wait_for_room = [&grant, &demand, turn](std::int64_t bytes) {
        grant.reset();
        if (turn)
            turn->set_waiting_for_room(true);
        auto taken = body_budget().take(bytes, demand);
        if (turn)
            turn->set_waiting_for_room(false);
        if (taken)
            grant.emplace(std::move(*taken));
        return taken.has_value();
    };
    auto reported = std::move(options.progress);
    options.progress = [&grant, &missing, &demand, cap, &reported, turn, &wait_for_room](
                           std::uint64_t received, std::uint64_t total) {
        // Nobody will see it: the transfer ends, and says nothing of the address.
        if (turn && !turn->pass(received))
            return false;
        if (demand && demand() == PictureDemand::Level::Gone)
            return false;
        const std::int64_t held = grant ? grant->bytes() : 0;
        // A body that declares its length is given all of it before its first bytes are taken
        // in, or waits for it where it is: it never meets a full budget midway, and no byte of
        // it is received twice. One that does not say grows a step at a time.
        const std::int64_t needed =
            total > 0 ? std::min<std::int64_t>(static_cast<std::int64_t>(total), cap)
            : static_cast<std::uint64_t>(held) < received ? held_for(received, 0, cap)
                                                          : held;
        if (needed <= held)
            return !reported || reported(received, total);
        const bool room = grant ? grant->grow_to(needed) : [&] {
            auto taken = body_budget().try_take(needed, demand);
            if (taken)
                grant.emplace(std::move(*taken));
            return taken.has_value();
        }();
        if (!room && total > 0 && !wait_for_room(needed))
            return false;
        if (!room && total == 0) {
            // Sent again holding twice what came, so a body that keeps meeting a full budget
            // is sent again a few times at most, each time holding what it showed it needs;
            // none holds what it has not shown.
            missing = std::max(needed, held_for(2 * received, total, cap));
            grant.reset();
            return false;
        }
        return !reported || reported(received, total);
    };
    for (;;) {
        missing = 0;
        download.result = HttpClient::get(url, options);
        if (missing == 0)
            break;
        // The wait for other bodies to be let go is no part of the transfer: its time-out counts
        // from when it is sent again, holding the room. A body whose views went meanwhile is
        // not sent again.
        if (!wait_for_room(missing))
            return download;
    }
    remember_outcome(std::string(url), download.result, options.max_body_bytes);
    if (!download.result.ok())
        grant.reset();
    else if (grant)
        grant->shrink_to(static_cast<std::int64_t>(download.result.response->body.size()));
    return download;
}

std::optional<PictureDownloads::Stored> PictureDownloads::read(const std::filesystem::path& file,
                                                               std::size_t max_bytes) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > max_bytes || size > static_cast<std::uintmax_t>(kStoredBytes))
        return std::nullopt;
    auto grant = stored_budget().take(static_cast<std::int64_t>(size));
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
                                                   ShownPixels shown) {
    const auto cost = PictureDecoder::cost(
        std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()), shown);
    if (!cost || *cost <= DecodeBudget::shared().capacity()) {
        refused().remember(url, Refusal::NotAPicture, kSmallestView);
        return Refusal::NotAPicture;
    }
    refused().remember(url, Refusal::TooLarge, fits(body, kSmallestView) ? shown : kSmallestView);
    return Refusal::TooLarge;
}

std::optional<PictureDownloads::Refusal> PictureDownloads::refusal(const std::string& url,
                                                                   ShownPixels shown) {
    const auto found = refused().find(url);
    if (!found || !found->why || !found->covers(shown))
        return std::nullopt;
    return found->why;
}

std::optional<PictureDownloads::Refusal> PictureDownloads::refusal(const std::string& url) {
    return refusal(url, Device::current().screen_pixels());
}

void PictureDownloads::fail(const std::string& url) {
    refused().remember_failure(url);
}

std::string PictureDownloads::memory_key(const std::string& url, ShownPixels shown) {
    return std::to_string(AppPaths::home_generation()) + " " + std::to_string(shown.size.width) +
           "x" + std::to_string(shown.size.height) + " " +
           std::to_string(static_cast<int>(shown.fit)) + " " + url;
}

std::optional<PictureDownloads::Refusal> PictureDownloads::download_refusal(const std::string& url,
                                                                            std::size_t max_bytes) {
    const auto found = refused().find(url);
    return found ? found->for_download(max_bytes) : std::nullopt;
}

bool PictureDownloads::fits(const std::string& body, ShownPixels shown) {
    const auto cost = PictureDecoder::cost(
        std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()), shown);
    return cost && *cost <= DecodeBudget::shared().capacity();
}

const char* PictureDownloads::text(Refusal refusal) {
    switch (refusal) {
        case Refusal::TooLarge:
            return kTooLargeText;
        case Refusal::NotAPicture:
            return kNotAPictureText;
        case Refusal::Failed:
            return kFailedText;
    }
    return kFailedText;
}

Error PictureDownloads::error(Refusal refusal) {
    const Code code = refusal == Refusal::TooLarge      ? TooLargeCode
                      : refusal == Refusal::NotAPicture ? NotAPictureCode
                                                        : FailedCode;
    return Error{error_domain, code, text(refusal)};
}

}  // namespace lx

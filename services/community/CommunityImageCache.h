#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Folder.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCache.h"
#include "platform/graphics/ShownPixels.h"
#include "platform/widgets/PictureDemand.h"
#include "platform/widgets/PictureLink.h"

// The community's pictures: decoded in an 8 MB in-memory LRU (a picture a view still shows is
// found beyond it, see lx::ImageCache), and as fetched in a 200 MB disk
// cache ("<home>/Library/Caches/community_images/<sha256(url)>", aged from the download).
// http(s) addresses download with a 10-second time-out, a 10 MB cap and image types only, one per
// address, in their turns on the link every picture shares (lx::PictureLink: on screen first, a
// hidden view's download held where it is while something on screen wants the link), after the
// disk, which never waits behind the network; "community-image://" addresses come from the
// backend. Files are read and decoded off the main thread, each picture for the views waiting
// for it (lx::PictureDecoder): no larger than a view's pixels, within the decode budget, and
// refused as a body that is no picture is when no budget allows it: such an address fails at once
// from then on for views of that size (for every view when it is no picture, or too large for the
// smallest), with a lx::PictureDownloads error saying why, and is not fetched again for them; a
// picture only too large for its view stays on disk for smaller ones. A size no view waits for
// any more by its turn is not decoded, and a download no view waits for any more is cancelled; a
// view out of its window waits as hidden (set_hidden), keeping what came. A body downloading or
// read from the disk is held within the budget of picture bodies until its pictures are decoded.
// Memory keeps an address once per size and fit asked for. Files are written through a temporary
// file, which a process that dies mid-write leaves behind; the first load in a home removes those
// older than a minute. Callbacks run on the main thread.
class CommunityImageCache {
public:
    using Progress = std::function<void(double fraction)>;
    using Done = std::function<void(lx::ImageRef image, std::optional<lx::Error> error)>;
    using Ticket = uint64_t;

    static CommunityImageCache& shared();

    // The picture decoded for a view of `shown` pixels, shown as it says (lx::PictureFit), when
    // it is in memory; never blocks.
    lx::ImageRef cached(const std::string& url, lx::ShownPixels shown);
    // The same for a view as large as the screen (lx::Device::screen_pixels).
    lx::ImageRef cached(const std::string& url);
    // In memory at the screen's size, or on disk and younger than max_age_seconds.
    bool is_cached(const std::string& url, double max_age_seconds);

    // Starts, or joins, the load of the address for a view of `shown` pixels. Progress rises to
    // 1; done runs once. A disk copy older than max_age_seconds is fetched again. The ticket
    // drops this interest only.
    Ticket load(const std::string& url,
                lx::ShownPixels shown,
                double max_age_seconds,
                Progress progress,
                Done done);
    // The same for a view as large as the screen.
    Ticket load(const std::string& url, double max_age_seconds, Progress progress, Done done);
    void cancel(Ticket ticket);
    // The view that took the ticket left its window (hidden) or came back: its download waits,
    // held where it is, while something on screen wants the link.
    void set_hidden(Ticket ticket, bool hidden);

    // Whether the address can be loaded at all (http, https or community-image).
    static bool is_loadable(const std::string& url);
    static std::filesystem::path file_for(const std::string& url);

    static constexpr size_t memory_bytes = 8 * 1024 * 1024;
    static constexpr uintmax_t disk_bytes = 200 * 1024 * 1024;
    static constexpr size_t max_download_bytes = 10 * 1024 * 1024;

private:
    struct Waiter {
        Ticket ticket;
        lx::ShownPixels shown;
        Progress progress;
        Done done;
        lx::PictureDemand::Level level = lx::PictureDemand::Level::OnScreen;
    };
    struct Job {
        std::string url;
        double max_age = 0;
        std::vector<Waiter> waiters;
    };
    // A load's picture for the views of one size: nothing, and why, where it was refused.
    struct Decode {
        lx::ShownPixels shown;
        lx::ImageRef image;
        std::optional<lx::Error> refused;
    };
    using Decoded = std::vector<Decode>;

    CommunityImageCache();
    // Adds the waiter to the address's load, starting one when none is under way.
    void join(const std::string& url, double max_age, Waiter waiter);
    // The load on a worker: the refusals, the disk, then a turn on the link.
    void run(const std::string& url, double max_age);
    // Downloads the address in its turn, stores and decodes it.
    void download(const std::string& url, std::optional<lx::PictureLink::Turn> turn);
    // Decodes the bytes for the waiting views and keeps them on disk when worth it.
    void store(const std::string& url, const std::string& bytes);
    // Whether a view still waits for the address's load, and as what: the highest level of
    // its waiters; a download nobody waits for ends.
    lx::PictureDemand::Level demand(const std::string& url);
    // The sizes the address's waiters (those on screen only, when asked) ask for now, each once.
    std::vector<lx::ShownPixels> waiting_sizes(const std::string& url, bool on_screen_only = false);
    // Whether the address's picture was refused before to every view waiting for it (to every
    // view at all, when none waits).
    bool refused_to_waiters(const std::string& url);
    // Decodes the bytes for each size the address's waiters ask for, unless it was refused
    // before or no view waits for it any more when its turn comes.
    Decoded decode_for_waiters(const std::string& url, const std::string& bytes);
    // Remembers why each size the bytes gave no picture for was refused it.
    static void refuse_failed(const std::string& url, const std::string& bytes, Decoded& decoded);
    // Whether the bytes are a picture worth keeping on disk: one a waiting view got, or one
    // whose views were refused it only for being too large for them (as every view is when
    // none waits), which a smaller view may still decode.
    static bool worth_keeping(const Decoded& decoded, const std::string& bytes);
    void report_progress(const std::string& url, double fraction);
    void finish(const std::string& url, Decoded decoded, std::optional<lx::Error> error);
    void remove_cut_writes();
    // Removes the oldest of the cache's own files (the names it gives) until those left fit
    // disk_bytes, through its folder as it stands at its name (lx::Folder): nothing through a
    // link there. One at a time.
    static void trim_disk(const lx::Folder& cache);

    lx::ImageCache memory_;
    std::mutex mutex_;
    std::map<std::string, Job> jobs_;
    // A hidden view's load whose picture came while it was hidden: decoded, from the disk,
    // once the view is back in a window.
    struct Parked {
        std::string url;
        double max_age = 0;
        Waiter waiter;
    };
    std::map<Ticket, Parked> parked_;
    Ticket next_ticket_ = 1;
    // The home whose folder was last swept of cut writes (lx::AppPaths::home_generation).
    std::atomic<uint64_t> swept_generation_ = 0;
};

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCache.h"
#include "platform/graphics/ShownPixels.h"
#include "platform/widgets/PictureDemand.h"
#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/PictureLink.h"

namespace lx {

// Pictures from http(s) addresses, kept decoded in memory and as downloaded in the app home's
// caches folder (Library/Caches/RemoteImages, one file per address, named by the address's
// SHA-256). A file older than kMaxAgeSeconds is fetched again. Files are written through a
// temporary file, which a process that dies mid-write leaves behind; the first load in a home
// removes those older than a minute. Safe from any thread.
//
// A picture is decoded for the view it is shown in (PictureDecoder): no larger than the view's
// pixels, within the decode budget, and refused, as a body that is no picture is, when no
// budget allows it. Memory keeps each address once per size it was asked for; the disk keeps
// the bytes once, also of a picture refused only for being too large for its view, which a
// smaller view may still decode. A body is held, downloading and until its picture is decoded,
// within the budget of picture bodies, and an address whose body gave no picture is remembered
// for the size refused and not fetched again for it, as one whose body was over the load's cap
// or whose download failed is (PictureDownloads). A load goes one way through: memory, the
// disk (never behind the network), the link (PictureLink: in turns, on screen first), the
// decode, the store. An address is downloaded by one load at a time: a load of it meanwhile
// joins that download, holding no thread, and takes its outcome, failure included. A load may
// say who wants its picture (PictureDemand): the download goes on while any load of the
// address wants it, on screen before hidden, and is cancelled once none does.
class RemoteImageCache {
public:
    static RemoteImageCache& shared();

    // The decoded picture for a view of `shown` pixels when it is in memory; never blocks.
    ImageRef cached(const std::string& url, ShownPixels shown);
    // The same for a view as large as the screen (Device::screen_pixels).
    ImageRef cached(const std::string& url);
    // Whether the picture is in memory at the screen's size or in a fresh file on disk.
    bool is_cached(const std::string& url);
    // What a load asks: the view's pixels, the largest body it takes, who wants the picture
    // (none: a picture on screen) and its place among the pictures on the link at its level
    // (the lower first).
    struct Asked {
        ShownPixels shown;
        std::size_t max_bytes = kDefaultMaxBytes;
        std::shared_ptr<const PictureDemand> demand;
        std::int64_t order = 0;
    };
    // Called once with the picture, or nothing: on a worker, or before load_then returns for a
    // picture in memory or an address that is not http(s).
    using Loaded = std::function<void(ImageRef)>;
    // For a view of `asked.shown` pixels (PictureDecoder::decode): from memory, else from disk,
    // else downloaded in its turn on the link (HttpOptions' time-outs: the first bytes within
    // 10 seconds, then for as long as they keep coming; status 200, a non-empty body of at most
    // max_bytes that decodes as an image within the budget) and stored. Nothing on failure, for
    // an address that is not http(s), for one refused before to such a load (refusal), or once
    // the demand is gone. Never blocks.
    void load_then(const std::string& url, Asked asked, Loaded loaded);
    // The same, waiting for the outcome. Blocks: never call it on the main thread.
    ImageRef load(const std::string& url,
                  ShownPixels shown,
                  std::size_t max_bytes = kDefaultMaxBytes,
                  std::shared_ptr<const PictureDemand> demand = nullptr);
    // The same for a view as large as the screen.
    ImageRef load(const std::string& url, std::size_t max_bytes = kDefaultMaxBytes);

    // Why the address's picture is refused to a load for a view of `shown` pixels that takes
    // at most max_bytes, when it is (PictureDownloads::refusal, else download_refusal); never
    // blocks.
    static std::optional<PictureDownloads::Refusal>
    refusal(const std::string& url, ShownPixels shown, std::size_t max_bytes = kDefaultMaxBytes);
    // The same for a view as large as the screen.
    static std::optional<PictureDownloads::Refusal> refusal(
        const std::string& url,
        std::size_t max_bytes = kDefaultMaxBytes);

    // Forgets the decoded pictures; the files stay.
    void clear_memory() { memory_.clear(); }
    static std::filesystem::path folder();
    static std::filesystem::path file_for(const std::string& url);

    // A picture a page shows may be as large as the photo browser takes.
    static constexpr std::size_t kDefaultMaxBytes = 16 * 1024 * 1024;
    static constexpr double kMaxAgeSeconds = 7 * 24 * 3600;

private:
    RemoteImageCache();

    // A load waiting for the download of its address.
    struct Waiter {
        Asked asked;
        Loaded loaded;
    };
    // The stored picture decoded for a view of `shown` pixels, unless its file is larger than
    // the load may take.
    ImageRef from_disk(const std::string& url, ShownPixels shown, std::size_t max_bytes);
    void remove_cut_writes();
    // The load's way past memory, on a worker: the refusals, the disk, then the download.
    void look(const std::string& url, Waiter waiter);
    // Joins the download of the address, asking the link for a turn when none is under way.
    void join(const std::string& url, Waiter waiter);
    // Downloads the address in its turn, decodes it for each size its waiters ask, stores it
    // and hands each waiter its outcome.
    void download(const std::string& url, std::optional<PictureLink::Turn> turn);
    // Hands the waiters of the address the pictures decoded for their sizes, or nothing when
    // the download failed; those that joined for a size not decoded look again (the bytes
    // are on disk by then, or their refusal).
    void finish(const std::string& url,
                const std::vector<std::pair<ShownPixels, ImageRef>>& decoded,
                bool failed);
    // The highest level of the demands of the loads waiting for the address's download.
    PictureDemand::Level demand_for(const std::string& url);
    // The sizes the address's waiters that still want it ask for, each once.
    std::vector<ShownPixels> wanted_sizes(const std::string& url);

    ImageCache memory_;
    std::mutex downloads_mutex_;
    // The addresses downloading or waiting for their turn, and the loads waiting for each.
    std::map<std::string, std::vector<Waiter>> downloading_;
    // The home whose folder was last swept of cut writes (AppPaths::home_generation).
    std::atomic<uint64_t> swept_generation_ = 0;
};

}  // namespace lx

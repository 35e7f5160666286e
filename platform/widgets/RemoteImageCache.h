#pragma once

#include <atomic>
#include <condition_variable>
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
// or whose download failed is (PictureDownloads). An address is downloaded by one load at a
// time: a load of it meanwhile waits for that download, then finds its picture as any later
// load does. A load may say who wants its picture (PictureDemand): the download goes on while
// any load of the address wants it, on screen before hidden, and is cancelled once none does.
class RemoteImageCache {
public:
    static RemoteImageCache& shared();

    // The decoded picture for a view of `shown` pixels when it is in memory; never blocks.
    ImageRef cached(const std::string& url, ShownPixels shown);
    // The same for a view as large as the screen (Device::screen_pixels).
    ImageRef cached(const std::string& url);
    // Whether the picture is in memory at the screen's size or in a fresh file on disk.
    bool is_cached(const std::string& url);
    // For a view of `shown` pixels (PictureDecoder::decode): from memory, else from disk, else
    // downloaded (HttpOptions' time-outs: the first bytes within 10 seconds, then for as long as
    // they keep coming; status 200, a non-empty body of at most max_bytes that decodes as an
    // image within the budget) and stored. Nothing on failure, for an address that is not
    // http(s), for one refused before to such a load (refusal), or once the demand is gone
    // (none: a picture on screen). `slow` is called, on the loading thread, when its
    // download turns out slow (PictureDownloads::get). Blocks: never call it on the main
    // thread.
    ImageRef load(const std::string& url,
                  ShownPixels shown,
                  std::size_t max_bytes = kDefaultMaxBytes,
                  std::shared_ptr<const PictureDemand> demand = nullptr,
                  std::function<void()> slow = {});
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

    // The stored picture decoded for a view of `shown` pixels, unless its file is larger than
    // the load may take.
    ImageRef from_disk(const std::string& url, ShownPixels shown, std::size_t max_bytes);
    void remove_cut_writes();
    // Downloads the address's picture for a view of `shown` pixels and stores it, unless another
    // load is downloading it: then adds its demand to that download's, waits for it to end and
    // answers nothing.
    ImageRef download(const std::string& url,
                      ShownPixels shown,
                      std::size_t max_bytes,
                      const std::shared_ptr<const PictureDemand>& demand,
                      std::function<void()> slow,
                      bool& waited);
    // The highest level of the demands of the loads of the address downloading or waiting
    // for its download.
    PictureDemand::Level demand_for(const std::string& url);

    ImageCache memory_;
    std::mutex downloads_mutex_;
    std::condition_variable download_ended_;
    // The addresses a load is downloading now, and the demands of the loads that wait for
    // each (a null one: on screen).
    std::map<std::string, std::vector<std::shared_ptr<const PictureDemand>>> downloading_;
    // The home whose folder was last swept of cut writes (AppPaths::home_generation).
    std::atomic<uint64_t> swept_generation_ = 0;
};

}  // namespace lx

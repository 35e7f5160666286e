#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/HttpClient.h"
#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ShownPixels.h"
#include "platform/widgets/PictureLink.h"

namespace lx {

// What the picture caches (RemoteImageCache, CommunityImageCache) share about the bodies they
// fetch. A body is held from its first byte until its picture is decoded and stored, and a page
// may name a hundred pictures of up to 16 MB: the bodies downloading take their bytes from a
// budget of their own (kBodyBytes, a DecodeBudget of levels), apart from the decodes', so a decode
// that needs the whole decode budget never waits for the body it decodes. A body holds what it has
// received, a step ahead, never the length it says or may reach: a picture that takes minutes
// on a slow link holds its few bytes, and every other picture has its room meanwhile. A
// download whose views are gone is cancelled, and one whose views are all hidden gives way to
// those on screen (PictureDemand). A body read back from the disk takes from a budget of its
// own (kStoredBytes), so a stored picture never waits behind the network. And a body that
// arrived but gave no picture is remembered by its address while the app runs in the same
// home, so a cell that shows it again does not download it again: one too large for the decode
// budget at the size a view asked for is refused to views of that size only (a thumbnail may
// still decode what a screen cannot), one that is no picture, or too large even for the
// smallest view, to every view. A body larger than a download's cap is remembered likewise, too
// large for every view of a load that takes no more; and an address the server answered has no
// picture (a status other than 200 but a 5xx, 408 or 429; an empty body) is not sent again for
// kFailedSeconds, so a list that shows it on each pass asks it once. A failure of the link or
// of the server (no reply, a stall, a 5xx) may pass in a moment: only the view that asked
// remembers it (PictureFailures). Safe from any thread.
class PictureDownloads {
public:
    enum class Refusal { TooLarge, NotAPicture, Failed };

    // A reply, and the bytes its body holds of the budget while the grant lives.
    struct Download {
        HttpResult result;
        std::optional<DecodeBudget::Grant> grant;
    };
    // A GET whose body is counted as it comes. One whose reply declares its length takes all
    // of it from the budget before it takes in a byte, and waits for it held where it is (off
    // its clocks) when the budget is full: it never meets a full budget midway, and none of its
    // bytes is received twice. One that declares none (compressed, or sent in chunks) holds
    // what it has received and a step more (kBodyStep, a quarter of what came, up to
    // kMaxBodyStep; never past options.max_body_bytes); when it finds no room for its next
    // step it stops there, waits for room for twice what it had, and is sent again holding it.
    // The demand (none: a picture on screen) is asked as bytes come: once it is gone the
    // transfer is cancelled, and while it is hidden the body gives way to bodies on screen.
    // With a turn on the link (PictureLink), the transfer passes it as bytes come: held while
    // hidden and something on screen wants the link, its turn given up when it only drips.
    // The grant goes with the result, as large as its body; keep it until the body is let go.
    // A reply over the cap, or one that says the address has no picture, is remembered for the
    // address (refusal). Blocks: never call it on the main thread.
    static Download get(std::string_view url,
                        HttpOptions options,
                        DecodeBudget::Demand demand = {},
                        PictureLink::Turn* turn = nullptr);

    // A stored body, and its grant.
    struct Stored {
        std::string bytes;
        DecodeBudget::Grant grant;
    };
    // The file read whole within the stored bodies' budget (its size taken before a byte is
    // read), whatever the downloads hold; nothing for a file missing, unreadable or larger than
    // max_bytes. Blocks.
    static std::optional<Stored> read(const std::filesystem::path& file, std::size_t max_bytes);

    // Remembers that the address's body gave no picture for a view of `shown` pixels, and why:
    // a picture whose decode for that view would cost more than the whole decode budget is too
    // large, for views of that size (of every size when even the smallest view's would, as for
    // a picture whose work is past its bound: PictureDecoder::cost); anything else (no picture,
    // a broken one) is no picture, for every view.
    static Refusal refuse(const std::string& url, const std::string& body, ShownPixels shown);
    // Why the address's picture was refused for a view of `shown` pixels, when a body of it
    // came and gave no picture for such a view: what a copy on disk would give too.
    static std::optional<Refusal> refusal(const std::string& url, ShownPixels shown);
    // The same for a view as large as the screen (Device::screen_pixels).
    static std::optional<Refusal> refusal(const std::string& url);
    // Remembers that the address's reply holds no picture (as a 404 says), as of now (Clock).
    static void fail(const std::string& url);
    // Why the address is not downloaded again by a load that takes at most `max_bytes`, when it
    // is not: its body was over a cap as large (TooLarge), or its server said it has no picture
    // less than kFailedSeconds ago (Failed).
    static std::optional<Refusal> download_refusal(const std::string& url, std::size_t max_bytes);
    // What the picture caches' memories key an address decoded for a view of `shown` pixels by:
    // of the home it was decoded in, as another home is another cache (as for the refusals).
    static std::string memory_key(const std::string& url, ShownPixels shown);
    // Whether the body's header prices its decode for a view of `shown` pixels within the
    // decode budget; for kSmallestView, whether any view may decode it at all.
    static bool fits(const std::string& body, ShownPixels shown);

    // What a view shows in place of a refused picture.
    static const char* text(Refusal refusal);
    // The error a load reports for a refused picture: in error_domain, the refusal's code and
    // its text as the message.
    static Error error(Refusal refusal);

    static constexpr const char* error_domain = "lx.picture";
    enum Code { TooLargeCode = 1, NotAPictureCode, FailedCode };

    // The bodies downloading, and waiting for their decode.
    static DecodeBudget& body_budget();
    // The bodies read back from the disk, and waiting for their decode.
    static DecodeBudget& stored_budget();

    // The view that asks least of a picture: a side of 0 asks nothing of it.
    static constexpr ShownPixels kSmallestView{};

    // Two of the largest bodies a web page's picture may have (16 MB), or many small ones.
    static constexpr std::int64_t kBodyBytes = 32LL * 1024 * 1024;
    // A picture connection's receive buffer: what a transfer held where it is (PictureLink)
    // still draws from the link before its window closes, and wide enough for a few MB a
    // second over a mobile link's round trip.
    static constexpr std::size_t kReceiveBufferBytes = 128 * 1024;
    // The largest stored body (a web page's picture), or many small ones: reads are quick, and
    // the decodes they wait for bound how many are held.
    static constexpr std::int64_t kStoredBytes = 16LL * 1024 * 1024;
    // How far ahead of its bytes a body's grant grows: at least a small picture's worth, at most
    // a quarter of what came, up to kMaxBodyStep.
    static constexpr std::int64_t kBodyStep = 64 * 1024;
    static constexpr std::int64_t kMaxBodyStep = 1024 * 1024;
    // The refused addresses remembered, the least recently asked forgotten first.
    static constexpr std::size_t kMaxRefused = 4096;
    // How long an address the server said has no picture is not sent again: a list's passes
    // while a player reads it ask once; coming back to it later asks again, as the page may
    // have been mended.
    static constexpr double kFailedSeconds = 300;
    static constexpr const char* kTooLargeText = "图片过大";
    static constexpr const char* kNotAPictureText = "图片无法显示";
    // What shows in place of a picture that did not come at all.
    static constexpr const char* kFailedText = "图片加载失败";
};

}  // namespace lx

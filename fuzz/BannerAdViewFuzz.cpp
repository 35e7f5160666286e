/*
 * Feeds arbitrary text to BannerAdView::parse_reply as an ad network's banner reply. Whenever a
 * banner comes back, it must carry text or an image address, and its click and image addresses
 * must each be empty or a parsed web address.
 */
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Url.h"
#include "services/BannerAdView.h"

// A reply of an ad network's banner address.
namespace {

bool empty_or_web(const std::string& address) {
    // An empty address is accepted as "no address". Any other text must parse and be a web
    // address.
    if (address.empty())
        return true;
    auto url = lx::Url::parse(address);
    return url && url->is_web();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string image_url;
    // The image address comes back through the out-parameter, separately from the banner.
    auto banner = BannerAdView::parse_reply(std::string(lx::fuzz::as_text(data, size)), image_url);
    if (!banner)
        return 0;
    LX_FUZZ_CHECK(!banner->text.empty() || !image_url.empty());
    LX_FUZZ_CHECK(empty_or_web(banner->click_url));
    LX_FUZZ_CHECK(empty_or_web(image_url));
    return 0;
}

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

namespace lx {
class ImageView;
class Label;
}  // namespace lx

// One banner of an ad network: asks the network's ad address (a setting) for a banner, draws
// it (its image, else its text) and opens its click address outside the app when tapped. The
// network answers a JSON object {"text", "image_url", "click_url"}; the image is optional and
// only http(s) click addresses are taken. With no address set (lx::ServiceAddress), or any
// failure, nothing is drawn and the failure is reported. Subclasses tell their delegates what
// happened. Main thread only; the fetch runs on the blocking lane and comes back to the main queue.
class BannerAdView : public lx::Control {
public:
    // What a network answered, ready to draw.
    struct Banner {
        std::string text;
        std::string click_url;
        lx::ImageRef image;
    };

    static constexpr const char* error_domain = "lingxi.ad";
    enum Code { NoAddress = 1, LoadFailed, BadReply };

    // The banner fetch, its image included, is capped in time and size.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;
    static constexpr size_t kMaxImageBytes = 1024 * 1024;

    explicit BannerAdView(lx::Rect frame);
    ~BannerAdView() override;

    const char* class_name() const override { return "BannerAdView"; }

    // Starts one fetch (a fetch already running is left to finish).
    void load();
    bool is_loading() const { return loading_; }
    const std::optional<Banner>& banner() const { return banner_; }

    // Decodes a reply of the ad address; nothing when it is not a usable banner.
    static std::optional<Banner> parse_reply(const std::string& body, std::string& image_url);

protected:
    // The setting that holds the network's ad address.
    virtual std::string address_setting() const = 0;
    // The query of the banner request: the network's ids.
    virtual std::vector<std::pair<std::string, std::string>> request_query() = 0;

    // Called on the main thread.
    virtual void banner_will_show() {}
    virtual void banner_did_show() {}
    virtual void banner_did_fail(const lx::Error& /*error*/) {}
    virtual void banner_did_click() {}

private:
    using Result = std::pair<std::optional<Banner>, lx::Error>;
    // The reply, and its picture decoded for a banner of `shown` pixels.
    static Result fetch(const std::string& url, lx::PixelSize shown);
    void finish(Result result);
    void show(Banner banner);
    void clicked();

    std::optional<Banner> banner_;
    std::shared_ptr<lx::ImageView> image_view_;
    std::shared_ptr<lx::Label> text_label_;
    bool loading_ = false;
};

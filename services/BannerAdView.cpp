/*
 * Loads and shows a banner. load() reads the address setting, builds the request URL and runs
 * fetch() on the blocking queue. The result comes back on the main queue to finish(), which either
 * reports a failure or hands the banner to show(). fetch() downloads the reply, decodes it with
 * parse_reply() and loads any image through the shared image cache. loading_ alone keeps fetches
 * from overlapping, and banner_ holds the last banner shown, the one a tap acts on.
 */
#include "services/BannerAdView.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/ServiceAddress.h"
#include "platform/foundation/Url.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/widgets/RemoteImageCache.h"

namespace {

bool is_web_address(const std::string& text) {
    auto url = lx::Url::parse(text);
    return url && url->is_web();
}

lx::Error ad_error(BannerAdView::Code code, std::string message) {
    return {BannerAdView::error_domain, code, std::move(message)};
}

}  // namespace

BannerAdView::BannerAdView(lx::Rect frame) : lx::Control(frame) {
    // Keeps an aspect-filled image from drawing outside the banner.
    set_clips_to_bounds(true);
    add_action(lx::ControlEventTouchUpInside, [this](lx::Control&) { clicked(); });
}

BannerAdView::~BannerAdView() = default;

void BannerAdView::load() {
    if (loading_)
        return;
    std::string address = lx::ServiceAddress::from_setting(address_setting()).value_or("");
    if (!is_web_address(address)) {
        // The failure is reported at once, before load() returns, and loading_ stays false.
        finish({std::nullopt, ad_error(NoAddress, "no ad address")});
        return;
    }
    loading_ = true;
    // The query is joined with "&" when the address already has one, and with "?" otherwise.
    std::string url = address + (address.find('?') == std::string::npos ? "?" : "&") +
                      lx::Url::build_query(request_query());
    auto weak = weak_from_this();
    // The size is read here on the main thread, since bounds belong to the view; the worker gets
    // only the pixel size.
    const lx::PixelSize shown = lx::Device::current().pixels_for(bounds().size);
    lx::DispatchQueue::blocking()->async([weak, url, shown] {
        Result result = fetch(url, shown);
        lx::main_async([weak, result = std::move(result)]() mutable {
            // Through the weak pointer, the result is dropped when the view was destroyed before
            // the fetch ended.
            if (auto self = std::static_pointer_cast<BannerAdView>(weak.lock()))
                self->finish(std::move(result));
        });
    });
}

std::optional<BannerAdView::Banner> BannerAdView::parse_reply(const std::string& body,
                                                              std::string& image_url) {
    auto reply = lx::JsonReader::parse(body);
    if (!reply || !reply->is_object())
        return std::nullopt;
    Banner banner;
    banner.text = lx::Record::string(*reply, "text").value_or("");
    banner.click_url = lx::Record::string(*reply, "click_url").value_or("");
    image_url = lx::Record::string(*reply, "image_url").value_or("");
    // A text banner whose click address is not a web address keeps its text and opens nothing when
    // tapped.
    if (!is_web_address(banner.click_url))
        banner.click_url.clear();
    if (!is_web_address(image_url))
        image_url.clear();
    // For example, a reply with no text and an image address that is not a web address gives
    // nothing.
    if (banner.text.empty() && image_url.empty())
        return std::nullopt;
    return banner;
}

BannerAdView::Result BannerAdView::fetch(const std::string& url, lx::PixelSize shown) {
    lx::HttpOptions options;
    options.max_body_bytes = kMaxReplyBytes;
    auto body = lx::HttpClient::get(url, options).body_if_ok();
    if (!body)
        return {std::nullopt, ad_error(LoadFailed, "the ad address did not answer")};
    std::string image_url;
    auto banner = parse_reply(*body, image_url);
    if (!banner)
        return {std::nullopt, ad_error(BadReply, "the ad reply holds no banner")};
    if (!image_url.empty()) {
        banner->image = lx::RemoteImageCache::shared().load(image_url, shown, kMaxImageBytes);
        // A banner with text survives a failed image and is drawn as text.
        if (!banner->image && banner->text.empty())
            return {std::nullopt, ad_error(LoadFailed, "the ad image did not load")};
    }
    return {std::move(banner), {}};
}

void BannerAdView::finish(Result result) {
    // Cleared before the hooks run, so a hook may call load() again. On failure, the banner shown
    // before stays.
    loading_ = false;
    if (!result.first) {
        banner_did_fail(result.second);
        return;
    }
    show(std::move(*result.first));
}

void BannerAdView::show(Banner banner) {
    banner_will_show();
    lx::Rect area(0, 0, bounds().width(), bounds().height());
    // The image view and label are made on the first show and reused afterwards, resizing with the
    // banner.
    if (!image_view_) {
        image_view_ = View::make<lx::ImageView>(area);
        image_view_->set_content_mode(lx::ContentMode::ScaleAspectFill);
        image_view_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth |
                                           lx::AutoresizingFlexibleHeight);
        add_subview(image_view_);
        text_label_ = View::make<lx::Label>(area);
        text_label_->set_font(lx::Font::system(14));
        text_label_->set_text_color(lx::Color::white());
        text_label_->set_text_alignment(lx::TextAlignment::Center);
        text_label_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth |
                                           lx::AutoresizingFlexibleHeight);
        add_subview(text_label_);
    }
    // An image banner is drawn whole; a text banner on a dark ground of its own.
    image_view_->set_image(banner.image);
    text_label_->set_text(banner.image ? "" : banner.text);
    text_label_->set_background_color(banner.image ? lx::Color::clear()
                                                   : lx::Color::rgb255(40, 40, 40));
    banner_ = std::move(banner);
    banner_did_show();
}

void BannerAdView::clicked() {
    if (!banner_)
        return;
    // The click is reported before the click address is opened.
    banner_did_click();
    if (!banner_->click_url.empty())
        lx::Application::shared()->open_url(banner_->click_url);
}

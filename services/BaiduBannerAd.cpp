/*
 * Forwards each report of the base banner view to a delegate held weakly, skipping the call when
 * the delegate is gone. It builds the request query from the delegate's publisher id and the ad
 * unit tag given at construction.
 */
#include "services/BaiduBannerAd.h"

BaiduBannerAd::BaiduBannerAd(BaiduBannerAdType type,
                             lx::Rect frame,
                             std::weak_ptr<BaiduBannerAdDelegate> delegate,
                             std::string ad_unit_tag)
    : BannerAdView(frame),
      type_(type),
      delegate_(std::move(delegate)),
      ad_unit_tag_(std::move(ad_unit_tag)) {}

std::vector<std::pair<std::string, std::string>> BaiduBannerAd::request_query() {
    auto delegate = delegate_.lock();
    // With the delegate gone, the publisher is sent as an empty value.
    return {{"publisher", delegate ? delegate->baidu_publisher_id() : std::string()},
            {"unit", ad_unit_tag_}};
}

void BaiduBannerAd::banner_will_show() {
    if (auto delegate = delegate_.lock())
        delegate->baidu_banner_will_display(*this);
}

void BaiduBannerAd::banner_did_show() {
    if (auto delegate = delegate_.lock())
        delegate->baidu_banner_did_impress(*this);
}

void BaiduBannerAd::banner_did_fail(const lx::Error& error) {
    if (auto delegate = delegate_.lock())
        delegate->baidu_banner_failed_to_display(*this, error);
}

void BaiduBannerAd::banner_did_click() {
    if (auto delegate = delegate_.lock())
        delegate->baidu_banner_did_click(*this);
}

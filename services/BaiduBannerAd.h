#pragma once

#include <memory>
#include <string>

#include "services/BannerAdView.h"

class BaiduBannerAd;

// What a Baidu banner asks of and tells its owner. Every report but the publisher id may be
// left alone.
class BaiduBannerAdDelegate {
public:
    virtual ~BaiduBannerAdDelegate() = default;

    // The publisher the banners are requested for.
    virtual std::string baidu_publisher_id() = 0;

    virtual void baidu_banner_will_display(BaiduBannerAd&) {}
    virtual void baidu_banner_failed_to_display(BaiduBannerAd&, const lx::Error&) {}
    virtual void baidu_banner_did_impress(BaiduBannerAd&) {}
    virtual void baidu_banner_did_click(BaiduBannerAd&) {}
};

enum class BaiduBannerAdType { Banner };

// A banner of Baidu's ad network for one ad unit, from the address in the setting
// "baidu_ad_url" (asked with the publisher id and the ad unit id).
class BaiduBannerAd : public BannerAdView {
public:
    static constexpr const char* address_setting_key = "baidu_ad_url";

    BaiduBannerAd(BaiduBannerAdType type,
                  lx::Rect frame,
                  std::weak_ptr<BaiduBannerAdDelegate> delegate,
                  std::string ad_unit_tag);

    const char* class_name() const override { return "BaiduBannerAd"; }

    BaiduBannerAdType type() const { return type_; }
    const std::string& ad_unit_tag() const { return ad_unit_tag_; }

    // Loads and shows one banner.
    void start() { load(); }

protected:
    std::string address_setting() const override { return address_setting_key; }
    std::vector<std::pair<std::string, std::string>> request_query() override;
    void banner_will_show() override;
    void banner_did_show() override;
    void banner_did_fail(const lx::Error& error) override;
    void banner_did_click() override;

private:
    BaiduBannerAdType type_;
    std::weak_ptr<BaiduBannerAdDelegate> delegate_;
    std::string ad_unit_tag_;
};

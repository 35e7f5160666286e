#pragma once

#include <memory>
#include <string>

#include "services/BannerAdView.h"

namespace lx {
class ViewController;
}

class QQBannerAd;

// What a QQ banner tells its owner; every report may be left alone.
class QQBannerAdDelegate {
public:
    virtual ~QQBannerAdDelegate() = default;

    virtual void qq_banner_did_receive(QQBannerAd&) {}
    virtual void qq_banner_failed_to_receive(QQBannerAd&, const lx::Error&) {}
    virtual void qq_banner_did_expose(QQBannerAd&) {}
    virtual void qq_banner_did_click(QQBannerAd&) {}
    // The click takes the user out of the app, to the ad's address.
    virtual void qq_banner_will_leave_application(QQBannerAd&) {}
    virtual void qq_banner_will_close(QQBannerAd&) {}
};

// A banner of Tencent's ad network for one placement, from the address in the setting
// "qq_ad_url" (asked with the app id and the placement id). Once shown it fetches a new banner
// every refresh interval while it stays in a view.
class QQBannerAd : public BannerAdView {
public:
    static constexpr const char* address_setting_key = "qq_ad_url";

    QQBannerAd(lx::Rect frame, std::string app_key, std::string placement_id);

    const char* class_name() const override { return "QQBannerAd"; }

    void set_delegate(std::weak_ptr<QQBannerAdDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The screen the banner belongs to; held weakly.
    void set_current_view_controller(std::weak_ptr<lx::ViewController> controller) {
        current_view_controller_ = std::move(controller);
    }
    std::shared_ptr<lx::ViewController> current_view_controller() const {
        return current_view_controller_.lock();
    }
    // Seconds between fetches; zero or less fetches once.
    void set_refresh_interval(double seconds) { refresh_interval_ = seconds; }
    double refresh_interval() const { return refresh_interval_; }
    // The banner never asks for the user's location; the flag is kept for the owner's sake.
    void set_uses_location(bool uses) { uses_location_ = uses; }
    bool uses_location() const { return uses_location_; }

    const std::string& app_key() const { return app_key_; }
    const std::string& placement_id() const { return placement_id_; }

    void load_ad_and_show();

protected:
    std::string address_setting() const override { return address_setting_key; }
    std::vector<std::pair<std::string, std::string>> request_query() override;
    void banner_did_show() override;
    void banner_did_fail(const lx::Error& error) override;
    void banner_did_click() override;

private:
    void schedule_refresh();

    std::weak_ptr<QQBannerAdDelegate> delegate_;
    std::weak_ptr<lx::ViewController> current_view_controller_;
    std::string app_key_;
    std::string placement_id_;
    double refresh_interval_ = 0;
    bool uses_location_ = false;
    bool refresh_scheduled_ = false;
};

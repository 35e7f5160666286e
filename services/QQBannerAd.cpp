/*
 * Turns the base banner view's show, failure and click events into reports to a weakly held
 * delegate. After a show, or a failure with an address, it queues at most one timed reload on the
 * main queue, and the reload runs only while the banner sits in a view.
 */
#include "services/QQBannerAd.h"

#include "platform/dispatch/DispatchQueue.h"

QQBannerAd::QQBannerAd(lx::Rect frame, std::string app_key, std::string placement_id)
    : BannerAdView(frame), app_key_(std::move(app_key)), placement_id_(std::move(placement_id)) {}

void QQBannerAd::load_ad_and_show() {
    load();
}

std::vector<std::pair<std::string, std::string>> QQBannerAd::request_query() {
    return {{"appid", app_key_}, {"placement", placement_id_}};
}

// Reports receipt and then exposure in one go, then queues the next fetch.
void QQBannerAd::banner_did_show() {
    if (auto delegate = delegate_.lock()) {
        delegate->qq_banner_did_receive(*this);
        delegate->qq_banner_did_expose(*this);
    }
    schedule_refresh();
}

void QQBannerAd::banner_did_fail(const lx::Error& error) {
    if (auto delegate = delegate_.lock())
        delegate->qq_banner_failed_to_receive(*this, error);
    // Without an address there is nothing to ask again.
    if (error.code != NoAddress)
        schedule_refresh();
}

void QQBannerAd::banner_did_click() {
    if (auto delegate = delegate_.lock()) {
        delegate->qq_banner_did_click(*this);
        // The click report always comes first; the leave-application report follows only when the
        // current banner has a non-empty click address.
        if (banner() && !banner()->click_url.empty())
            delegate->qq_banner_will_leave_application(*this);
    }
}

void QQBannerAd::schedule_refresh() {
    // An interval of zero or less, or a timer already pending, queues nothing, so repeated shows
    // and failures never stack timers.
    if (refresh_interval_ <= 0 || refresh_scheduled_)
        return;
    refresh_scheduled_ = true;
    // The timer holds the banner weakly, so a banner released before the delay ends is not kept
    // alive and the timer then does nothing.
    auto weak = weak_from_this();
    lx::after(refresh_interval_, lx::DispatchQueue::main(), [weak] {
        auto self = std::static_pointer_cast<QQBannerAd>(weak.lock());
        if (!self)
            return;
        // Cleared before loading so the show or failure that this load brings can queue the
        // following timer.
        self->refresh_scheduled_ = false;
        // A banner taken out of its screen stops asking for more.
        if (self->superview())
            self->load();
    });
}

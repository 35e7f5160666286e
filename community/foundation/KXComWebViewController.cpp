/*
 * Shows a web address in a plain web view, with an error panel and a retry button laid over it.
 * The first navigation is held back: the address is fetched once under the page-size cap. Only
 * when that fetch succeeds is the screen marked authenticated and the held address loaded again;
 * after that every navigation goes ahead. Failures fill the panel, which offers retry only where
 * another attempt can differ.
 */
#include "community/foundation/KXComWebViewController.h"

#include "community/foundation/KXComWebView.h"
#include "platform/dispatch/BlockingFetch.h"
#include "platform/foundation/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"

KXComWebViewController::KXComWebViewController(std::string url) : url_(std::move(url)) {}

KXComWebViewController::~KXComWebViewController() = default;

void KXComWebViewController::view_did_load() {
    KXComViewController::view_did_load();
    const auto root = view();
    web_view_ = lx::View::make<lx::WebView>(root->bounds());
    web_view_->set_scales_page_to_fit(true);
    web_view_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth |
                                     lx::AutoresizingFlexibleHeight);
    // The screen hears its web view's loads; shared_from_this needs the screen to be owned by a
    // shared pointer, as make gives.
    web_view_->set_delegate(std::static_pointer_cast<KXComWebViewController>(shared_from_this()));
    root->add_subview(web_view_);
    make_error_view();
    // Before authentication, this load is stopped in web_view_should_start_load and turned into a
    // check fetch.
    web_view_->load_request(url_);
}

std::shared_ptr<KXComWebViewController> KXComWebViewController::forWebAddress(
    const std::string& url) {
    // Gives null for any address that is not http or https, so callers check the result.
    if (!KXComWebView::isWebAddress(url))
        return nullptr;
    return lx::ViewController::make<KXComWebViewController>(url);
}

void KXComWebViewController::make_error_view() {
    const auto root = view();
    const double width = root->bounds().width();
    // A 120-point panel is centred on the view's height. The label fills its top 40 points inside
    // 20-point margins, and the 120 x 40 button sits at y 56, centred: on a 320-wide view it
    // starts at x 100.
    error_view_ = lx::View::make(lx::Rect(0, root->bounds().height() / 2 - 60, width, 120));
    error_label_ = lx::View::make<lx::Label>(lx::Rect(20, 0, width - 40, 40));
    error_label_->set_text_alignment(lx::TextAlignment::Center);
    error_label_->set_text_color(lx::Color::dark_gray());
    error_view_->add_subview(error_label_);
    retry_button_ = lx::View::make<lx::Button>(lx::Rect(width / 2 - 60, 56, 120, 40));
    retry_button_->set_title(kRetryTitle);
    retry_button_->set_title_color(lx::Color::white());
    retry_button_->set_background_color(lx::Color::rgb255(0, 139, 234));
    retry_button_->set_corner_radius(6);
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    retry_button_->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto screen = std::static_pointer_cast<KXComWebViewController>(weak.lock()))
            screen->retry();
    });
    error_view_->add_subview(retry_button_);
    error_view_->set_hidden(true);
    root->add_subview(error_view_);
}

bool KXComWebViewController::web_view_should_start_load(lx::WebView&,
                                                        const std::string& url,
                                                        lx::WebNavigationType) {
    if (authenticated_)
        return true;
    // Kept so that a successful check, or a retry, can load this address again.
    failed_request_ = url;
    verify(url);
    return false;
}

void KXComWebViewController::verify(const std::string& url) {
    error_view_->set_hidden(true);
    // Each check gets a new number. A result whose number is no longer the newest, or whose screen
    // is gone, is dropped, so only the last check acts.
    const std::uint64_t verification = ++verification_;
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    lx::run_blocking_fetch<lx::HttpResult>(
        [url] {
            lx::HttpOptions options;
            options.max_body_bytes = lx::WebView::kMaxPageBytes;
            return lx::HttpClient::get(url, options);
        },
        [weak, verification](lx::HttpResult result) {
            auto screen = std::static_pointer_cast<KXComWebViewController>(weak.lock());
            if (!screen || screen->verification_ != verification)
                return;
            if (!result.ok()) {
                const bool too_large = result.error.domain == lx::HttpClient::error_domain &&
                                       result.error.code == lx::HttpClient::TooLarge;
                // Fetching a page over the cap again brings the same page.
                screen->show_error(too_large ? kTooLargeText : kFailedText, !too_large);
                return;
            }
            // The server answered: from now on the web view goes ahead by itself.
            screen->authenticated_ = true;
            screen->web_view_->load_request(screen->failed_request_);
        });
}

void KXComWebViewController::web_view_did_start_load(lx::WebView&) {
    // The token lives from the start of a load until the load finishes or fails, when it is reset.
    load_activity_ = lx::NetworkActivityIndicator::begin();
}

void KXComWebViewController::web_view_did_finish_load(lx::WebView&) {
    load_activity_.reset();
}

void KXComWebViewController::web_view_did_fail_load(lx::WebView&, const lx::Error& error) {
    load_activity_.reset();
    const bool ours = error.domain == lx::WebView::error_domain;
    // A page over the size or complexity limit would fail the same way again, so no retry is
    // offered.
    if (ours && (error.code == lx::WebView::TooLarge || error.code == lx::WebView::TooComplex)) {
        show_error(kTooLargeText, false);
        return;
    }
    // A refusal of an address that is not http or https is final; any other failure can be
    // retried.
    const bool refused =
        ours && error.code == lx::WebView::Refused && !KXComWebView::isWebAddress(url_);
    show_error(refused ? kRefusedText : kFailedText, !refused);
}

void KXComWebViewController::show_error(const std::string& text, bool can_retry) {
    error_label_->set_text(text);
    retry_button_->set_hidden(!can_retry);
    error_view_->set_hidden(false);
    view()->bring_subview_to_front(error_view_);
}

void KXComWebViewController::retry() {
    error_view_->set_hidden(true);
    // This goes through web_view_should_start_load again, so before authentication it starts a new
    // check.
    web_view_->load_request(failed_request_.empty() ? url_ : failed_request_);
}

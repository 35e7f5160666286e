#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "community/foundation/KXComViewController.h"
#include "platform/foundation/Error.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/WebViewDelegate.h"

namespace lx {
class Button;
class Label;
class View;
class WebView;
}  // namespace lx

// A community screen that shows one web page full-screen (a link tapped in a post). Its first
// navigation is held back and the address fetched once on the blocking lane, with the server's
// certificate verified as for every fetch; once an answer came, the page loads and every later
// navigation goes ahead at once. When that fetch, or the page, fails, the screen says so and
// offers to try again; an address that is not http or https is refused and nothing is fetched.
// The network activity indicator is on while the web view loads a page. Main thread only.
class KXComWebViewController : public KXComViewController, public lx::WebViewDelegate {
public:
    static constexpr const char* kFailedText = "网络请求失败";
    static constexpr const char* kRefusedText = "无法打开该链接";
    static constexpr const char* kTooLargeText = "内容过大";
    static constexpr const char* kRetryTitle = "重新加载";

    // initWithUrl: the screen for the address; the opener pushes or presents it.
    explicit KXComWebViewController(std::string url);
    // The screen for an http or https address; nothing for any other (post texts are anyone's).
    static std::shared_ptr<KXComWebViewController> forWebAddress(const std::string& url);
    ~KXComWebViewController() override;

    const char* class_name() const override { return "KXComWebViewController"; }

    const std::string& url() const { return url_; }
    bool authenticated() const { return authenticated_; }
    const std::string& failedRequest() const { return failed_request_; }
    const std::shared_ptr<lx::WebView>& webView() const { return web_view_; }
    // The failure notice and its retry button; hidden while nothing failed.
    const std::shared_ptr<lx::View>& errorView() const { return error_view_; }
    const std::shared_ptr<lx::Button>& retryButton() const { return retry_button_; }
    // Loads the page again, verifying it first when it was never reached.
    void retry();

    bool web_view_should_start_load(lx::WebView&,
                                    const std::string& url,
                                    lx::WebNavigationType type) override;
    void web_view_did_start_load(lx::WebView&) override;
    void web_view_did_finish_load(lx::WebView&) override;
    void web_view_did_fail_load(lx::WebView&, const lx::Error& error) override;

protected:
    void view_did_load() override;

private:
    void verify(const std::string& url);
    void show_error(const std::string& text, bool can_retry);
    void make_error_view();

    std::string url_;
    bool authenticated_ = false;
    std::string failed_request_;
    std::shared_ptr<lx::WebView> web_view_;
    std::shared_ptr<lx::View> error_view_;
    std::shared_ptr<lx::Label> error_label_;
    std::shared_ptr<lx::Button> retry_button_;
    // Counts verifications, so only the newest one's answer is taken.
    std::uint64_t verification_ = 0;
    // Held from a load's start to its end (or the screen's).
    std::optional<lx::NetworkActivityIndicator::Activity> load_activity_;
};

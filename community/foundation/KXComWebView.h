#pragma once

#include <memory>
#include <optional>
#include <string>

#include "community/foundation/KXComWebViewDelegate.h"
#include "platform/ui/WebView.h"

// Shows the HTML body of a rich post. The HTML is other users' data: no script of it runs, of
// what it refers to only pictures over http(s) are fetched, and a tapped link never loads here
// unless the owner agrees; links that are not http or https are refused outright. The view keeps
// the HTML it was given, refuses to load the same HTML twice, stays hidden until the page first
// finishes, and reports the finish half a second later. A page that reports more finishes (its
// frames) is finished once: later finishes are counted, never answered with a reload. Main
// thread only.
class KXComWebView : public lx::WebView, public lx::WebViewDelegate {
public:
    static constexpr const char* errorDomain = "KXComWebViewErrorDomain";
    enum ErrorCode { NoContent = 0, AlreadyLoaded = 1 };
    enum State : unsigned { New = 0, Loading = 1, Loaded = 8, Failed = 16, ReloadRequested = 32 };
    static constexpr double kFinishDelay = 0.5;

    explicit KXComWebView(lx::Rect frame = {});

    // An http or https address: the only kind a tapped link or the web screen opens.
    static bool isWebAddress(const std::string& url);

    const char* class_name() const override { return "KXComWebView"; }

    // Loads the HTML with the base address for its links (none: "about:blank"); the error when
    // there is no HTML or the same HTML is on show already.
    std::optional<lx::Error> loadHTMLString_baseURL_error(const std::string& html,
                                                          const std::string& base_url = {});
    // The same for a remote page.
    std::optional<lx::Error> loadRequest_error(const std::string& url);
    // Lets the same content load again.
    void setReloadWebViewState() { webviewState_ = ReloadRequested; }

    // --- Fitting a page to the view ---
    // No script runs in the view, so the fits below hand back HTML for the owner to load
    // instead of changing the page on show. Nothing in the application calls them yet; kept
    // for a post body that will be fitted to its view.
    static constexpr double kNarrowPictureWidth = 380;
    static constexpr double kPictureMargin = 20;

    // The HTML with a viewport before every "</head>" whose initial scale is the web view's
    // width over the page width. The HTML unchanged for a page width that is not positive.
    static std::string htmlAdjustWithPageWidth(double page_width,
                                               const std::string& html,
                                               const lx::View& web_view);
    // The HTML on show, every picture wider than 380 points narrowed to 380 with its height in
    // proportion, and a viewport for the width the page on show takes.
    std::string processSencondLoadHTMLStringAutoFitWebViewWithd() const;
    // The HTML on show, no picture wider than the view less 20 points.
    std::string processIMGAutoFitInWebView() const;

    std::shared_ptr<KXComWebViewDelegate> kxComWebViewDelegate() const { return owner_.lock(); }
    void setKXComWebViewDelegate(std::weak_ptr<KXComWebViewDelegate> owner) {
        owner_ = std::move(owner);
    }

    double fullHeight = 0;
    unsigned webviewState() const { return webviewState_; }
    const std::string& localHtmlData() const { return local_html_; }
    const std::string& remoteUrl() const { return remote_url_; }
    bool isLoadingFinished() const { return is_loading_finished_; }
    // Finishes heard for the newest load, the first included.
    int finishCount() const { return finish_count_; }

    // lx::WebViewDelegate: the view hears its own loads.
    bool web_view_should_start_load(lx::WebView&,
                                    const std::string& url,
                                    lx::WebNavigationType type) override;
    void web_view_did_start_load(lx::WebView&) override;
    void web_view_did_finish_load(lx::WebView&) override;
    void web_view_did_fail_load(lx::WebView&, const lx::Error& error) override;

private:
    // The checks a load call shares; an error, or nothing when the load may go ahead.
    std::optional<lx::Error> refuse(const std::string& content, const std::string& last);
    void begin_load();

    std::weak_ptr<KXComWebViewDelegate> owner_;
    unsigned webviewState_ = New;
    std::string local_html_;
    std::string remote_url_;
    bool is_loading_finished_ = false;
    int finish_count_ = 0;
};

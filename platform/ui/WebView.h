#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ScrollView.h"
#include "platform/ui/WebViewDelegate.h"

namespace lx {

class TapGestureRecognizer;
class WebPage;

// Shows one web page: HTML and CSS laid out by litehtml and drawn with the app's fonts, its
// pictures through the RemoteImageCache, scrolled by a finger or the wheel. A tap on a link
// asks the delegate and, when it agrees, loads the link.
//
// Pages come from an http(s) address (fetched off the main thread through libcurl with the
// certificate verified, at most kMaxPageBytes, decoded from the charset the reply or the page
// names) or from an HTML string with a base address for its relative links. Any other address
// (file:, data:, javascript:, ...) is refused: the delegate hears did_fail and nothing loads,
// so a page never reaches a file of the machine. No script of a page ever runs. Each load tells
// the delegate should_start, did_start, then did_finish or did_fail (TooLarge for a page over
// the cap, TooComplex for one whose layout would cost too much, LoadFailed for any other failed
// fetch). Main thread only.
class WebView : public ScrollView {
public:
    static constexpr const char* error_domain = "lx.web";
    enum Code { Refused = 1, Cancelled, LoadFailed, TooLarge, TooComplex };
    static constexpr std::size_t kMaxPageBytes = 4 * 1024 * 1024;

    explicit WebView(Rect frame = {});
    ~WebView() override;

    const char* class_name() const override { return "WebView"; }

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void load_request(const std::string& url);
    void load_html_string(const std::string& html, const std::string& base_url = {});
    // Drops the load under way; its callbacks never come.
    void stop_loading();
    bool is_loading() const { return loading_; }

    // The address of the page shown (or being loaded), and the page's title.
    const std::string& url() const { return url_; }
    std::string title() const;
    // Whether a page is shown.
    bool has_page() const { return page_ != nullptr; }
    // How many times a page has been laid out for the view.
    std::uint64_t layout_count() const { return layout_count_; }

    // A page wider than the view is shrunk to its width.
    bool scales_page_to_fit() const { return scales_page_to_fit_; }
    void set_scales_page_to_fit(bool scales);
    // The factor the page is drawn at (below 1 when shrunk to fit).
    double page_scale() const;

    // The width given, and the height of the page laid out for that width.
    Size size_that_fits(Size size) const override;
    void layout_subviews() override;
    void draw(Painter& painter) override;
    // A page out of every window (under a pushed screen, on a tab switched away) lets what is
    // on screen have the link first.
    void did_move_to_window() override;

    // Follows the link under a point of the view's bounds, as a tap does; whether there was
    // one.
    bool tap_link_at(Point point);

private:
    void start(const std::string& url, WebNavigationType type);
    // Refuses an address that is not http(s) (a blank one too unless allowed), asks the
    // delegate, then marks the load begun and tells the delegate; the load's generation, or
    // nothing when it does not go ahead.
    std::optional<std::uint64_t> begin(const std::string& url,
                                       WebNavigationType type,
                                       bool may_be_blank);
    void show(const std::string& html, std::uint64_t generation);
    void fail(Code code, std::string message);
    void picture_landed();
    void relayout();
    bool should_start(const std::string& url, WebNavigationType type);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::unique_ptr<WebPage> page_;
    std::shared_ptr<TapGestureRecognizer> tap_;
    std::string url_;
    bool scales_page_to_fit_ = false;
    bool loading_ = false;
    double laid_out_width_ = -1;
    bool pictures_landed_ = false;
    std::uint64_t layout_count_ = 0;
    // Counts loads, so only the newest one's result is shown.
    std::uint64_t generation_ = 0;
};

}  // namespace lx

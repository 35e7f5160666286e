#include "community/foundation/KXComWebView.h"

#include <cstdio>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Url.h"

namespace {

constexpr std::string_view kHeadEnd = "</head>";

// A number as the page's own script would write it into a style ("%f").
std::string css_number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// The HTML with a style sheet that keeps every picture within `max_width` points. The sheet
// goes before the first "</head>", or in front of a page without one; it outranks the page's
// own rules, as a style set on each picture would.
std::string with_pictures_within(const std::string& html, double max_width, bool keep_proportion) {
    std::string sheet = "<style>img{max-width:" + css_number(max_width) + "px !important" +
                        (keep_proportion ? ";height:auto !important" : "") + "}</style>";
    std::string result = html;
    const auto head_end = result.find(kHeadEnd);
    result.insert(head_end == std::string::npos ? 0 : head_end, sheet);
    return result;
}

}  // namespace

bool KXComWebView::isWebAddress(const std::string& url) {
    auto parsed = lx::Url::parse(url);
    return parsed && parsed->is_web();
}

KXComWebView::KXComWebView(lx::Rect frame) : lx::WebView(frame) {
    set_background_color(lx::Color::clear());
}

std::optional<lx::Error> KXComWebView::refuse(const std::string& content, const std::string& last) {
    if (content.empty()) {
        webviewState_ = Failed;
        return lx::Error{errorDomain, NoContent, {}};
    }
    if (webviewState_ != ReloadRequested && webviewState_ != Failed && content == last)
        return lx::Error{errorDomain, AlreadyLoaded, {}};
    return std::nullopt;
}

void KXComWebView::begin_load() {
    // The view hears its own loads; it can only hand itself out once it is owned.
    set_delegate(std::static_pointer_cast<KXComWebView>(shared_from_this()));
    stop_loading();
    set_hidden(true);
    webviewState_ = Loading;
    is_loading_finished_ = true;
    finish_count_ = 0;
}

std::optional<lx::Error> KXComWebView::loadHTMLString_baseURL_error(const std::string& html,
                                                                    const std::string& base_url) {
    if (auto error = refuse(html, local_html_))
        return error;
    begin_load();
    local_html_ = html;
    load_html_string(html, base_url);
    return std::nullopt;
}

std::optional<lx::Error> KXComWebView::loadRequest_error(const std::string& url) {
    if (auto error = refuse(url, remote_url_))
        return error;
    begin_load();
    remote_url_ = url;
    load_request(url);
    return std::nullopt;
}

std::string KXComWebView::htmlAdjustWithPageWidth(double page_width,
                                                  const std::string& html,
                                                  const lx::View& web_view) {
    if (!(page_width > 0))
        return html;
    const std::string viewport = "<meta name=\"viewport\" content=\" initial-scale=" +
                                 css_number(web_view.frame().width() / page_width) +
                                 ", minimum-scale=0.1, maximum-scale=2.0, user-scalable=yes\">";
    std::string result;
    std::size_t from = 0;
    for (auto at = html.find(kHeadEnd); at != std::string::npos; at = html.find(kHeadEnd, from)) {
        result.append(html, from, at - from).append(viewport).append(kHeadEnd);
        from = at + kHeadEnd.size();
    }
    return result.append(html, from);
}

std::string KXComWebView::processSencondLoadHTMLStringAutoFitWebViewWithd() const {
    // The width the page takes now, as the page itself would report it.
    const double page_width = has_page() ? content_size().width : 0;
    return htmlAdjustWithPageWidth(
        page_width, with_pictures_within(local_html_, kNarrowPictureWidth, true), *this);
}

std::string KXComWebView::processIMGAutoFitInWebView() const {
    return with_pictures_within(local_html_, bounds().width() - kPictureMargin, false);
}

bool KXComWebView::web_view_should_start_load(lx::WebView&,
                                              const std::string& url,
                                              lx::WebNavigationType type) {
    if (url == "about:blank")
        return true;
    // A tapped link of a post leaves only for the web.
    if (type == lx::WebNavigationType::LinkClicked && !isWebAddress(url))
        return false;
    auto owner = owner_.lock();
    return !owner ||
           owner->KXComWebView_shouldStartLoadWithRequest_navigationType(*this, url, type);
}

void KXComWebView::web_view_did_start_load(lx::WebView&) {
    if (auto owner = owner_.lock())
        owner->KXComWebViewDidStartLoad(*this);
}

void KXComWebView::web_view_did_finish_load(lx::WebView&) {
    ++finish_count_;
    if (!is_loading_finished_)
        return;  // a frame of the page on show: it finished already
    is_loading_finished_ = false;
    webviewState_ = Loaded;
    set_hidden(false);
    // The delayed report holds the view, and reads the delegate only when it runs.
    auto self = std::static_pointer_cast<KXComWebView>(shared_from_this());
    lx::after(kFinishDelay, lx::DispatchQueue::main(), [self] {
        if (auto owner = self->kxComWebViewDelegate())
            owner->KXComWebViewDidFinishLoad(*self);
    });
}

void KXComWebView::web_view_did_fail_load(lx::WebView&, const lx::Error& error) {
    webviewState_ = Failed;
    is_loading_finished_ = false;
    if (auto owner = owner_.lock())
        owner->KXComWebView_didFailLoadWithError(*this, error);
}

/*
 * Shows one web page in a scroll view. Each load goes through begin, which refuses anything but
 * http(s) (or a blank address for given HTML), asks the delegate, and takes a new generation
 * number; the fetched or given HTML then reaches show only if that generation is still current, so
 * stop_loading or a newer load makes older replies change nothing. show builds the WebPage, lays
 * it out for the view's width and tells the delegate. Pictures landing later come back through
 * picture_landed, which either asks for a draw or leaves a single relayout to the next
 * layout_subviews.
 */
#include "platform/ui/WebView.h"

#include "platform/dispatch/BlockingFetch.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/foundation/Url.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/WebPage.h"

namespace lx {

namespace {

// An address that does not parse counts as not a web address.
bool is_web_address(const std::string& url) {
    auto parsed = Url::parse(url);
    return parsed && parsed->is_web();
}

// The page as UTF-8: in the charset the reply or the page names, else UTF-8; bytes that do not
// decode become U+FFFD.
std::string page_text(const HttpResponse& response) {
    // The charset comes from the Content-Type header or from the body itself; a label
    // canonical_name does not know falls back to UTF-8, and a body that cannot be decoded at all
    // gives an empty page.
    auto label =
        TextEncoding::detect_charset(response.header("Content-Type").value_or(""), response.body);
    auto charset = label ? TextEncoding::canonical_name(*label) : std::nullopt;
    auto text =
        TextEncoding::decode(response.body, charset.value_or("UTF-8"), InvalidInput::Substitute);
    return text.value_or(std::string());
}

}  // namespace

WebView::WebView(Rect frame) : ScrollView(frame) {
    set_background_color(Color::white());
    set_clips_to_bounds(true);
    // The tap's location, in this view's coordinates, is the point link_at looks up.
    tap_ = std::make_shared<TapGestureRecognizer>(
        [this](GestureRecognizer& recognizer) { tap_link_at(recognizer.location_in(this)); });
    add_gesture_recognizer(tap_);
}

WebView::~WebView() = default;

std::string WebView::title() const {
    return page_ ? page_->title() : std::string();
}

void WebView::set_scales_page_to_fit(bool scales) {
    // Setting the same value again costs no layout.
    if (scales_page_to_fit_ == scales)
        return;
    scales_page_to_fit_ = scales;
    relayout();
}

double WebView::page_scale() const {
    return page_ ? page_->scale() : 1;
}

// Without a delegate every load is allowed.
bool WebView::should_start(const std::string& url, WebNavigationType type) {
    auto delegate = delegate_.lock();
    return !delegate || delegate->web_view_should_start_load(*this, url, type);
}

void WebView::load_request(const std::string& url) {
    start(url, WebNavigationType::Other);
}

void WebView::load_html_string(const std::string& html, const std::string& base_url) {
    auto generation = begin(base_url, WebNavigationType::Other, true);
    if (!generation)
        return;
    // The view may be gone before the posted task runs; the weak pointer makes that task do
    // nothing. Posting also means did_start reaches the delegate before did_finish.
    std::weak_ptr<View> weak = weak_from_this();
    main_async([weak, html, generation = *generation] {
        if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
            self->show(html, generation);
    });
}

std::optional<std::uint64_t> WebView::begin(const std::string& url,
                                            WebNavigationType type,
                                            bool may_be_blank) {
    // Only load_html_string allows an empty address: the delegate is asked about "about:blank" and
    // url_ stays empty.
    const bool blank = may_be_blank && url.empty();
    if (!blank && !is_web_address(url)) {
        fail(Refused, "only http and https pages are shown");
        return std::nullopt;
    }
    if (!should_start(blank ? "about:blank" : url, type))
        return std::nullopt;
    url_ = url;
    loading_ = true;
    if (auto delegate = delegate_.lock())
        delegate->web_view_did_start_load(*this);
    // Each accepted load gets a new number; work carrying an older one is dropped.
    return ++generation_;
}

void WebView::start(const std::string& url, WebNavigationType type) {
    auto started = begin(url, type, false);
    if (!started)
        return;
    std::weak_ptr<View> weak = weak_from_this();
    run_blocking_fetch<HttpResult>(
        [url] {
            HttpOptions options;
            // A body past the cap fails with HttpClient::TooLarge, reported below as TooLarge
            // rather than LoadFailed.
            options.max_body_bytes = kMaxPageBytes;
            return HttpClient::get(url, options);
        },
        [weak, generation = *started](HttpResult result) {
            auto self = std::static_pointer_cast<WebView>(weak.lock());
            // The view went away, or a newer load or stop_loading came after this fetch began.
            if (!self || self->generation_ != generation)
                return;
            if (!result.response) {
                const bool too_large = result.error.domain == HttpClient::error_domain &&
                                       result.error.code == HttpClient::TooLarge;
                self->fail(too_large ? TooLarge : LoadFailed, result.error.message);
                return;
            }
            // After redirects, the address that answered becomes the base for the page's links and
            // pictures, but only when it is still http(s).
            if (is_web_address(result.response->url))
                self->url_ = result.response->url;
            self->show(page_text(*result.response), generation);
        });
}

void WebView::did_move_to_window() {
    ScrollView::did_move_to_window();
    if (page_)
        page_->set_on_screen(window() != nullptr);
}

void WebView::stop_loading() {
    // Moving the generation on drops a fetch in flight and a posted show; the delegate is not
    // told.
    ++generation_;
    loading_ = false;
}

void WebView::show(const std::string& html, std::uint64_t generation) {
    if (generation != generation_)
        return;
    std::weak_ptr<View> weak = weak_from_this();
    auto page = std::make_unique<WebPage>(html, url_, [weak] {
        if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
            self->picture_landed();
    });
    // A page too complex to lay out also drops the page shown before it, leaving an empty view.
    if (page->is_too_complex()) {
        page_.reset();
        set_content_size(Size{});
        set_needs_display();
        fail(TooComplex, "the page is too complex to show");
        return;
    }
    page_ = std::move(page);
    // The page knows whether it is in a window before its first layout and draw start picture
    // fetches.
    page_->set_on_screen(window() != nullptr);
    set_content_offset(Point{});
    relayout();
    loading_ = false;
    if (auto delegate = delegate_.lock())
        delegate->web_view_did_finish_load(*this);
}

void WebView::fail(Code code, std::string message) {
    loading_ = false;
    if (auto delegate = delegate_.lock())
        delegate->web_view_did_fail_load(*this, Error{error_domain, code, std::move(message)});
}

void WebView::picture_landed() {
    // A picture decoded again as it comes back on screen only needs drawing.
    if (!page_ || !page_->needs_layout()) {
        set_needs_display();
        return;
    }
    // Pictures land one by one, and a layout takes the whole page: the next frame lays it out
    // once for all that landed before it.
    pictures_landed_ = true;
    set_needs_layout();
}

void WebView::relayout() {
    if (!page_)
        return;
    pictures_landed_ = false;
    // Remembered so layout_subviews lays the page out again only when the width changes or
    // pictures landed.
    laid_out_width_ = bounds().width();
    page_->layout(laid_out_width_, scales_page_to_fit_);
    ++layout_count_;
    set_content_size(page_->content_size());
    set_needs_display();
}

void WebView::layout_subviews() {
    ScrollView::layout_subviews();
    if (page_ && (bounds().width() != laid_out_width_ || pictures_landed_))
        relayout();
}

// Another width is measured by laying out for it and then again for the current one: at 320 wide,
// asked for 200, the page is laid out at 200, measured, then laid out at 320 again.
Size WebView::size_that_fits(Size size) const {
    if (!page_)
        return Size{size.width, 0};
    if (size.width == laid_out_width_)
        return page_->content_size();
    page_->layout(size.width, scales_page_to_fit_);
    Size fitting = page_->content_size();
    page_->layout(laid_out_width_, scales_page_to_fit_);
    return fitting;
}

void WebView::draw(Painter& painter) {
    // A web view as tall as its page (a post's body in a list) is mostly off screen: only
    // what the clip lets through is laid down.
    const Rect visible = bounds().intersection(painter.clip_bounds());
    if (page_ && !visible.is_empty())
        page_->draw(painter, visible);
}

// Returns whether the tap hit a link; the link still goes through the delegate as LinkClicked.
bool WebView::tap_link_at(Point point) {
    if (!page_)
        return false;
    auto link = page_->link_at(point);
    if (!link)
        return false;
    start(*link, WebNavigationType::LinkClicked);
    return true;
}

}  // namespace lx

/*
 * Parses an HTML page with litehtml and acts as its container: it supplies fonts, measures and
 * draws text, backgrounds, borders and list markers through a Painter, and fetches pictures
 * through RemoteImageCache. The constructor builds the styled tree and drops it when it is too
 * costly to lay out; layout then fixes the width and scale, and draw paints the part in view.
 * During a draw, litehtml calls back into the container methods, which read drawing_ and visible_
 * set by draw. Shaped text runs are cached across frames and dropped once a frame passes without
 * them. Pictures live in a shared Pictures record that outlives the page's callbacks: downloads
 * land on the main thread, hold a demand level that follows scrolling, and give back pixels past a
 * byte budget.
 */
#include "platform/ui/WebPage.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>
#include <vector>

#include <cairo.h>
#include <litehtml/url.h>
#include <pango/pangocairo.h>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/HtmlNestingLimiter.h"
#include "platform/foundation/LineBreaking.h"
#include "platform/foundation/Url.h"
#include "platform/graphics/FontSystem.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UnicodeOffsets.h"
#include "platform/ui/Device.h"
#include "platform/ui/MissingPicture.h"
#include "platform/ui/WebPageStyle.h"
#include "platform/widgets/RemoteImageCache.h"

namespace lx {

namespace {

// Laid-out pages are this high at most as litehtml sees the window (fixed boxes, percentages).
constexpr int kClientHeight = 640;

// The master stylesheet is parsed once per process; the context is never freed, so it outlives
// every page that points at it.
litehtml::context& shared_context() {
    // Made once on the main thread and kept for the whole run: every page reads it.
    static auto* context = [] {
        auto* made = new litehtml::context();
        made->load_master_stylesheet(kWebPageMasterStyle);
        return made;
    }();
    return *context;
}

// litehtml channels run 0 to 255; Color takes 0 to 1, so 255 becomes 1.0 and 128 about 0.5.
Color color_of(const litehtml::web_color& color) {
    return Color::rgb(color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                      color.alpha / 255.0);
}

Rect rect_of(const litehtml::position& pos) {
    return Rect(pos.x, pos.y, pos.width, pos.height);
}

// litehtml lays out what a table, a float or an inline block holds about three times over (for
// its narrowest and widest, then at its width), so each one nested multiplies the work below it,
// whether the page's tags or its style made it so.
constexpr std::uint64_t kPassesPerSizing = 3;
// litehtml lays a word out once more for each inline element around it (a <b>, a <span>), at
// about a tenth of a microsecond each in a Release build, and draws it once more for each at
// every frame, at about half that: each inline element around an element adds this to its
// weight, so a page within the budget draws a frame in some tens of milliseconds at most.
constexpr std::uint64_t kWeightPerInlineLevel = 4;
// Elements to lay out, each weighed by the passes of the boxes around it that size to their
// content and by the inline elements around it: some ten thousand a millisecond in a Release
// build, so a layout stays within a few hundred milliseconds.
constexpr std::uint64_t kMaxLayoutWork = 4'000'000;

// True for tables, inline tables, inline blocks and any floated element: the boxes that litehtml
// sizes to their content with extra passes.
bool sizes_to_content(const litehtml::element& element) {
    switch (element.get_display()) {
        case litehtml::display_table:
        case litehtml::display_inline_table:
        case litehtml::display_inline_block:
            return true;
        default:
            return element.get_float() != litehtml::float_none;
    }
}

// Walked without recursion, the styled tree as deep as the nesting bound lets it.
bool is_within_layout_budget(litehtml::element& root) {
    // Each entry carries the multiplier inherited from the boxes above it and the number of inline
    // elements above it.
    struct Entry {
        litehtml::element* element;
        std::uint64_t weight;
        std::uint64_t inline_depth;
    };
    std::uint64_t work = 0;
    std::vector<Entry> stack{{&root, 1, 0}};
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        // An element's cost is its weight times one plus four per inline ancestor: a word under
        // one table and two spans weighs 3 × (1 + 4 × 2) = 27.
        work += entry.weight * (1 + kWeightPerInlineLevel * entry.inline_depth);
        // Stops as soon as the sum passes the cap, so a huge page costs at most a little over the
        // cap to reject.
        if (work > kMaxLayoutWork)
            return false;
        const litehtml::element& element = *entry.element;
        // The element's own sizing multiplies what its children weigh: a child of a table weighs
        // 3, a child of a float inside that table weighs 9.
        const std::uint64_t below =
            sizes_to_content(element) ? entry.weight * kPassesPerSizing : entry.weight;
        // The element's own inline display counts toward its children's depth, not its own.
        const std::uint64_t inline_depth =
            entry.inline_depth + (element.get_display() == litehtml::display_inline ? 1 : 0);
        const auto count = static_cast<int>(entry.element->get_children_count());
        for (int i = 0; i < count; ++i)
            stack.push_back({entry.element->get_child(i).get(), below, inline_depth});
    }
    return true;
}

}  // namespace

// A font handle given to litehtml: its address is the handle, and it stores the decoration flags
// and ascent that draw_text needs for underline and strike-through.
struct WebPage::PageFont {
    Font font;
    bool underline = false;
    bool line_through = false;
    double ascent = 0;
};

namespace {

// Handles come only from create_font, which returns a PageFont's address, so the cast restores
// that pointer.
WebPage::PageFont* font_of(litehtml::uint_ptr handle) {
    return reinterpret_cast<WebPage::PageFont*>(handle);
}

}  // namespace

WebPage::WebPage(const std::string& html,
                 std::string base_url,
                 std::function<void()> on_picture,
                 bool fetch_pictures)
    : fetch_pictures_(fetch_pictures) {
    // Pictures must exist before the document is built, since parsing calls load_image for each
    // picture.
    pictures_->on_picture = std::move(on_picture);
    // Only a base that parses as a web address is kept; otherwise base_url_ stays empty and
    // resolve accepts only absolute web addresses.
    if (auto resolved = Url::parse(base_url); resolved && resolved->is_web())
        base_url_ = std::move(base_url);
    // litehtml builds, styles, lays out, draws and frees its tree by recursion: a page nested
    // deeper than the bound would run the main thread out of stack, and one wider than the caps
    // would hold it for seconds.
    document_ = litehtml::document::createFromUTF8(HtmlNestingLimiter::limit(html).c_str(), this,
                                                   &shared_context());
    // Only the styled tree tells what a page's style sheets make of it.
    if (document_ && document_->root() && !is_within_layout_budget(*document_->root())) {
        // A rejected page keeps too_complex_ set and has no document, so layout, draw and link_at
        // all return early.
        too_complex_ = true;
        document_.reset();
    }
}

WebPage::~WebPage() {
    // Nobody will see the pictures on their way: their downloads end.
    pictures_->page_level = PictureDemand::Level::Gone;
    // Demands must learn the Gone level before the record lets go of them, or queued downloads
    // would keep their old priority.
    pictures_->update_demands();
    runs_.clear();
    // Drops the element pointers before the document that owns those elements.
    picture_elements_.reset();
    // The document hands its fonts back through delete_font while it goes.
    document_.reset();
}

void WebPage::layout(double width, bool scales_to_fit) {
    // Width is at least one pixel: a zero or negative width would give litehtml no room to lay
    // out.
    client_width_ = std::max(1, static_cast<int>(width));
    // Clearing the flag, the marked part and the run cache starts the new layout fresh; runs are
    // keyed by box width, which a new layout may change.
    pictures_->resized = false;
    pictures_marked_at_.reset();
    runs_.clear();
    scale_ = 1;
    if (!document_)
        return;
    // Media queries are evaluated again against the new client width before rendering.
    document_->media_changed();
    document_->render(client_width_);
    // Only shrinks, never enlarges: a 1200-wide document in a 400-wide view gets scale 1/3, while
    // a narrower one stays at 1.
    if (scales_to_fit && document_->width() > client_width_)
        scale_ = static_cast<double>(client_width_) / document_->width();
}

Size WebPage::content_size() const {
    if (!document_)
        return {};
    // Width is never below the client width; for that 1200-wide page at scale 1/3 in 400, this
    // gives 400 by a third of the height.
    return Size{std::max(client_width_, document_->width()) * scale_, document_->height() * scale_};
}

void WebPage::draw(Painter& painter, const Rect& visible) {
    if (!document_)
        return;
    painter.save();
    // Everything litehtml draws is in unscaled page units, so the view's visible rect is divided
    // by the scale to find the part to draw.
    cairo_scale(painter.context(), scale_, scale_);
    // Truncating to int can lose up to a unit at each edge; the extra one on width and height
    // keeps the last partial row and column inside: at scale 0.5, (10, 20, 300, 400) becomes (20,
    // 40, 601, 801).
    litehtml::position clip(static_cast<int>(visible.x() / scale_),
                            static_cast<int>(visible.y() / scale_),
                            static_cast<int>(visible.width() / scale_) + 1,
                            static_cast<int>(visible.height() / scale_) + 1);
    // Set so that set_clip and del_clip, which litehtml calls without a painter, reach this one.
    drawing_ = &painter;
    visible_ = clip;
    // Both counters advance before drawing, so anything touched in this frame records the new
    // value and trimming sees it as current.
    ++draws_;
    ++pictures_->draws;
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(&painter), 0, 0, &clip);
    // Clips that litehtml left open are popped here, so the painter's save stack is balanced
    // before the outer restore.
    while (clip_depth_ > 0)
        del_clip();
    drawing_ = nullptr;
    painter.restore();
    // Cleanup follows the draw because only then do the draw stamps say which runs and pictures
    // this frame used.
    forget_runs_not_drawn();
    pictures_->trim();
    mark_pictures_near(clip);
}

// Marks which pending pictures lie near the drawn part, then updates every demand's level, so
// nearby downloads are preferred.
void WebPage::mark_pictures_near(const litehtml::position& drawn) {
    const bool any_on_the_way = std::any_of(pictures_->by_url.begin(), pictures_->by_url.end(),
                                            [](const auto& entry) { return entry.second.pending; });
    const auto same_part = [&drawn](const litehtml::position& marked) {
        return marked.x == drawn.x && marked.y == drawn.y && marked.width == drawn.width &&
               marked.height == drawn.height;
    };
    // Skips the scan when nothing is downloading or when the same part was marked last time, as
    // with redraws that do not scroll.
    if (!any_on_the_way || !document_->root() ||
        (pictures_marked_at_ && same_part(*pictures_marked_at_)))
        return;
    pictures_marked_at_ = drawn;
    // A screen above and below the part drawn: what one flick brings into view.
    const int reach = drawn.height;
    for (const auto& [element, url] : picture_elements()) {
        auto found = pictures_->by_url.find(url);
        if (found == pictures_->by_url.end() || !found->second.pending)
            continue;
        const litehtml::position box = element->get_placement();
        found->second.near = box.bottom() >= drawn.y - reach && box.y <= drawn.bottom() + reach;
    }
    pictures_->update_demands();
}

// Collected once per document: each img with a src that resolves to a web address, in document
// order.
const std::vector<std::pair<litehtml::element::ptr, std::string>>& WebPage::picture_elements() {
    if (!picture_elements_) {
        picture_elements_.emplace();
        for (const auto& element : document_->root()->select_all("img")) {
            const char* src = element->get_attr("src");
            if (auto url = src ? resolve(src) : std::nullopt)
                picture_elements_->emplace_back(element, std::move(*url));
        }
    }
    return *picture_elements_;
}

// Strict overlap with the part being drawn: a box that only touches its edge is skipped.
bool WebPage::is_visible(const litehtml::position& box) const {
    return box.x < visible_.right() && box.right() > visible_.x && box.y < visible_.bottom() &&
           box.bottom() > visible_.y;
}

// The key joins text, the font's address and the box width with NUL separators, so the same word
// in the same font at the same width reuses its shaped block.
const TextBlock& WebPage::shaped_run(const char* text, const PageFont& font, const Rect& box) {
    std::string key = text;
    key += '\0';
    key += std::to_string(reinterpret_cast<std::uintptr_t>(&font));
    key += '\0';
    key += std::to_string(box.width());
    ShapedRun& run = runs_[key];
    // The stamp keeps the run alive through forget_runs_not_drawn.
    run.drawn = draws_;
    if (!run.block) {
        // One line, clipped rather than wrapped, left aligned, in the box litehtml gave.
        const TextContainer container{box.width(), 1, box.height(), LineBreakMode::Clip,
                                      TextAlignment::Left};
        const std::string_view view(text);
        // Text that is not valid UTF-8 is cleaned before shaping; valid text is shaped as it
        // stands.
        run.block =
            is_clean_utf8(view)
                ? std::make_unique<TextBlock>(view, font.font, nullptr, container)
                : std::make_unique<TextBlock>(sanitized_utf8(view), font.font, nullptr, container);
    }
    return *run.block;
}

void WebPage::forget_runs_not_drawn() {
    // Keeps runs drawn in this frame or the one before: with draws_ at 5, a run stamped 4 stays, a
    // run stamped 3 goes, since 3 + 1 < 5.
    std::erase_if(runs_, [this](const auto& entry) { return entry.second.drawn + 1 < draws_; });
}

// Simulates a click at the point in page units; on_anchor_click fills clicked_ during the up
// event, and exchange returns it and leaves clicked_ empty.
std::optional<std::string> WebPage::link_at(Point point) {
    if (!document_)
        return std::nullopt;
    const int x = static_cast<int>(point.x / scale_);
    const int y = static_cast<int>(point.y / scale_);
    clicked_.reset();
    // Redraw rects litehtml reports for hover or active states are ignored.
    litehtml::position::vector redraw;
    document_->on_lbutton_down(x, y, x, y, redraw);
    document_->on_lbutton_up(x, y, x, y, redraw);
    return std::exchange(clicked_, std::nullopt);
}

// Trims ASCII whitespace, escapes illegal characters, resolves against base_url_ when one is set,
// and accepts the result only if it parses as a web address; an empty or blank reference gives
// nothing.
std::optional<std::string> WebPage::resolve(const std::string& reference) const {
    std::string trimmed = reference;
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
    if (trimmed.empty())
        return std::nullopt;
    std::string escaped = Url::escape_illegal(trimmed);
    std::string absolute =
        base_url_.empty()
            ? escaped
            : litehtml::resolve(litehtml::url(base_url_), litehtml::url(escaped)).string();
    auto url = Url::parse(absolute);
    if (!url || !url->is_web())
        return std::nullopt;
    return absolute;
}

// The hdc that litehtml passes back is the Painter address that draw handed to document draw.
Painter& WebPage::painter(litehtml::uint_ptr hdc) const {
    return *reinterpret_cast<Painter*>(hdc);
}

// Face and style are ignored: every page font is the system font, bold from weight 600 up, with
// its size clamped to 1 through 400.
litehtml::uint_ptr WebPage::create_font(const char* /*face*/,
                                        int size,
                                        int weight,
                                        litehtml::font_style /*italic*/,
                                        unsigned int decoration,
                                        litehtml::font_metrics* fm) {
    auto entry = std::make_unique<PageFont>();
    const double points = std::clamp(size, 1, 400);
    entry->font = weight >= 600 ? Font::bold_system(points) : Font::system(points);
    entry->underline = decoration & litehtml::font_decoration_underline;
    entry->line_through = decoration & litehtml::font_decoration_linethrough;

    auto description = FontSystem::description(entry->font);
    PangoFontMetrics* metrics =
        pango_context_get_metrics(FontSystem::thread_context(), description.get(), nullptr);
    // Pango metrics are in Pango units; dividing by PANGO_SCALE gives points.
    const double ascent = double(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    const double descent = double(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    entry->ascent = ascent;
    if (fm) {
        // Metrics are rounded to the nearest whole unit for litehtml; x-height is approximated as
        // half the ascent.
        fm->ascent = static_cast<int>(ascent + 0.5);
        fm->descent = static_cast<int>(descent + 0.5);
        fm->height = static_cast<int>(entry->font.line_height() + 0.5);
        fm->x_height = static_cast<int>(ascent * 0.5 + 0.5);
        // With decoration on, litehtml also passes spaces to draw_text, so underlines and strikes
        // run across the gaps between words.
        fm->draw_spaces = entry->underline || entry->line_through;
    }
    // The returned handle is the address of the entry owned by fonts_; it stays valid until
    // delete_font removes that entry.
    auto handle = reinterpret_cast<litehtml::uint_ptr>(entry.get());
    fonts_.push_back(std::move(entry));
    return handle;
}

void WebPage::delete_font(litehtml::uint_ptr handle) {
    // Runs are keyed by the font's address, which a later font may take.
    runs_.clear();
    // Removes only the entry whose address matches the handle; an unknown handle removes nothing.
    std::erase_if(fonts_, [handle](const std::unique_ptr<PageFont>& font) {
        return reinterpret_cast<litehtml::uint_ptr>(font.get()) == handle;
    });
}

int WebPage::text_width(const char* text, litehtml::uint_ptr handle) {
    if (!text || !*text || !handle)
        return 0;
    // The width is truncated to whole units, so litehtml may place a word in a box up to a unit
    // narrower than its shaped text.
    return static_cast<int>(TextLayout::measure_line(text, font_of(handle)->font).width);
}

void WebPage::draw_text(litehtml::uint_ptr hdc,
                        const char* text,
                        litehtml::uint_ptr handle,
                        litehtml::web_color color,
                        const litehtml::position& pos) {
    if (!text || !*text || !handle)
        return;
    // Words outside the drawn part are skipped before any shaping, so scrolling a long page shapes
    // only what is in view.
    if (!is_visible(pos))
        return;
    const PageFont& font = *font_of(handle);
    Painter& p = painter(hdc);
    const Rect box = rect_of(pos);
    // The text box is widened by one font size so that the fraction text_width dropped cannot clip
    // the word's last glyph; decorations still use the original box.
    const Rect text_box(box.x(), box.y(), box.width() + font.font.size(), box.height());
    // A run is one word that litehtml placed in a box already wide enough for it: no clip,
    // whose mask at a fractional edge would cost more than the glyphs.
    if (color.alpha > 0)
        shaped_run(text, font, text_box).draw(p.context(), text_box.origin, color_of(color));
    // Line thickness grows with the font size: 28 points gives 2, anything under 28 gives 1.
    const double thickness = std::max(1.0, font.font.size() / 14);
    if (font.underline) {
        // The underline sits one thickness below the baseline, which lies the font's ascent below
        // the box top.
        const double y = box.y() + font.ascent + thickness;
        p.draw_line(Point{box.x(), y}, Point{box.max_x(), y}, color_of(color), thickness);
    }
    if (font.line_through) {
        // The strike sits at 65% of the ascent below the top of the box.
        const double y = box.y() + font.ascent * 0.65;
        p.draw_line(Point{box.x(), y}, Point{box.max_x(), y}, color_of(color), thickness);
    }
}

void WebPage::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    // litehtml walks every list item of the document: a long post's bullets would each fill a
    // circle that lands off screen.
    if (!is_visible(marker.pos))
        return;
    Painter& p = painter(hdc);
    const Rect box = rect_of(marker.pos);
    // An image marker draws only once its picture has pixels; until then nothing is drawn and no
    // bullet shape stands in for it.
    if (!marker.image.empty()) {
        if (auto image = picture(marker.image.c_str()))
            p.draw_image(*image, box);
        return;
    }
    const Color color = color_of(marker.color);
    switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
            p.stroke_ellipse(box, color);
            break;
        case litehtml::list_style_type_square:
            p.fill_rect(box, color);
            break;
        // Every other marker type, including numbered ones, draws as a filled disc here.
        default:
            p.fill_ellipse(box, color);
            break;
    }
}

// Counts four bytes per pixel of each picture that has pixels: a 1000 by 500 image counts
// 2,000,000.
std::int64_t WebPage::Pictures::bytes() const {
    std::int64_t total = 0;
    for (const auto& [url, picture] : by_url) {
        if (picture.image)
            total += std::int64_t{picture.image->pixel_width()} * picture.image->pixel_height() * 4;
    }
    return total;
}

// Records a finished download or cached result, clears the pending state and its demand, and trims
// right away in case the new pixels pass the budget.
void WebPage::Pictures::land(const std::string& url, ImageRef image, const char* failure) {
    Picture& picture = by_url[url];
    picture.pending = false;
    picture.demand.reset();
    if (image) {
        // A picture decoded again for a draw has the size it had.
        resized = resized || picture.size != image->size();
        picture.size = image->size();
        picture.image = std::move(image);
    } else {
        resized = resized || !picture.size;
        picture.failure = failure;
    }
    trim();
}

// A page that is hidden or gone gives every picture its own level; only a page on screen tells
// near pictures from far ones.
PictureDemand::Level WebPage::Pictures::level_of(const Picture& picture) const {
    if (page_level != PictureDemand::Level::OnScreen)
        return page_level;
    return picture.near ? PictureDemand::Level::OnScreen : PictureDemand::Level::Hidden;
}

void WebPage::Pictures::update_demands() {
    for (auto& [url, picture] : by_url) {
        const auto level = level_of(picture);
        // A demand changes only when its level differs, and landed pictures no longer have one.
        if (picture.demand && picture.demand->level() != level)
            picture.demand->set_level(level);
    }
}

// Over budget, drops the pixels of pictures not drawn in the current frame, the longest undrawn
// first, until the total fits; pictures drawn this frame are kept even when the total stays over.
void WebPage::Pictures::trim() {
    std::int64_t total = bytes();
    if (total <= kPicturesBytes)
        return;
    std::vector<std::pair<std::uint64_t, Picture*>> undrawn;
    for (auto& [url, picture] : by_url) {
        // Before the first draw, every picture with pixels may be dropped.
        if (picture.image && (draws == 0 || picture.drawn != draws))
            undrawn.emplace_back(picture.drawn, &picture);
    }
    std::sort(undrawn.begin(), undrawn.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [drawn, picture] : undrawn) {
        if (total <= kPicturesBytes)
            break;
        total -= std::int64_t{picture->image->pixel_width()} * picture->image->pixel_height() * 4;
        picture->image.reset();
    }
}

// Pictures are requested at the screen's pixel width, with zero for the height.
PixelSize WebPage::picture_pixels() {
    return PixelSize{Device::current().screen_pixels().width, 0};
}

ImageRef WebPage::picture(const char* src) {
    if (!src)
        return nullptr;
    auto url = resolve(src);
    if (!url)
        return nullptr;
    auto found = pictures_->by_url.find(*url);
    if (found == pictures_->by_url.end())
        return nullptr;
    Picture& picture = found->second;
    // Stamped with the current frame, which both protects it from trim and orders the eviction.
    picture.drawn = pictures_->draws;
    // Only a picture that had pixels and lost them is restored: a known size, no failure and no
    // download running.
    if (!picture.image && picture.size && !picture.failure && !picture.pending) {
        // Its pixels went while it was away from the screen: the cache has them again, from
        // its memory or the bytes on disk.
        if (auto cached = RemoteImageCache::shared().cached(*url, picture_pixels()))
            picture.image = std::move(cached);
        else if (fetch_pictures_)
            fetch(*url, true);
    }
    return picture.image;
}

void WebPage::fetch(const std::string& url, bool drawn) {
    struct Fetched {
        ImageRef image;
        const char* failure = nullptr;
    };
    Picture& picture = pictures_->by_url[url];
    picture.pending = true;
    // A picture already marked near stays near; one fetched for a draw is near at once.
    picture.near = picture.near || drawn;
    // A fetch of its own: the picture's level follows where it stands on the page.
    picture.demand = std::make_shared<PictureDemand>(pictures_->level_of(picture));
    // A picture drawn now goes before those the page named when it opened, which go top first.
    const std::int64_t order =
        drawn ? -static_cast<std::int64_t>(pictures_->draws) : pictures_->named++;
    // The callback holds only a weak pointer, so a page destroyed before the download ends makes
    // the landing a no-op.
    std::weak_ptr<Pictures> weak = pictures_;
    const ShownPixels shown = picture_pixels();
    RemoteImageCache::shared().load_then(
        url,
        {shown, RemoteImageCache::kDefaultMaxBytes,
         std::shared_ptr<const PictureDemand>(picture.demand), order},
        [weak, url, shown](ImageRef image) {
            Fetched fetched{std::move(image)};
            if (!fetched.image) {
                // A missing image is explained by the cache's refusal when there is one, else by
                // the generic failure text.
                const auto refusal = RemoteImageCache::refusal(url, shown);
                fetched.failure =
                    refusal ? PictureDownloads::text(*refusal) : PictureDownloads::kFailedText;
            }
            // Landing and the page's callback run on the main queue, where the page draws.
            main_async([weak, url, fetched = std::move(fetched)]() mutable {
                auto pictures = weak.lock();
                if (!pictures)
                    return;
                pictures->land(url, std::move(fetched.image), fetched.failure);
                if (pictures->on_picture)
                    pictures->on_picture();
            });
        });
}

// The whole page's level changes at once and is pushed to every live demand.
void WebPage::set_on_screen(bool on_screen) {
    pictures_->page_level =
        on_screen ? PictureDemand::Level::OnScreen : PictureDemand::Level::Hidden;
    pictures_->update_demands();
}

// Called by litehtml while parsing; each resolved address is taken once, and the base URL argument
// is ignored in favour of resolve.
void WebPage::load_image(const char* src, const char* /*baseurl*/, bool /*redraw_on_ready*/) {
    if (!src)
        return;
    auto url = resolve(src);
    if (!url || pictures_->by_url.contains(*url))
        return;
    // Pixels already cached land at once, without a download.
    if (auto cached = RemoteImageCache::shared().cached(*url, picture_pixels())) {
        pictures_->land(*url, std::move(cached), nullptr);
        return;
    }
    // An address the cache refuses lands as a failure, so the page reserves a placeholder for it.
    if (auto refusal = RemoteImageCache::refusal(*url, picture_pixels())) {
        pictures_->land(*url, nullptr, PictureDownloads::text(*refusal));
        return;
    }
    // With fetching off, an unfetched picture gets no entry, so get_image_size reports zero for
    // it.
    if (fetch_pictures_)
        fetch(*url, false);
}

// Reports the landed size, the placeholder size after a failure, or zero while unknown.
void WebPage::get_image_size(const char* src, const char* /*baseurl*/, litehtml::size& size) {
    size = {};
    auto url = src ? resolve(src) : std::nullopt;
    auto found = url ? pictures_->by_url.find(*url) : pictures_->by_url.end();
    if (found == pictures_->by_url.end())
        return;
    const Picture& picture = found->second;
    if (picture.size) {
        size.width = static_cast<int>(picture.size->width);
        size.height = static_cast<int>(picture.size->height);
    } else if (picture.failure) {
        size.width = kMissingPictureWidth;
        size.height = kMissingPictureHeight;
    }
}

// The failure text of a picture that failed, or null when it did not fail or is unknown.
const char* WebPage::missing_text(const char* src) const {
    auto url = src ? resolve(src) : std::nullopt;
    auto found = url ? pictures_->by_url.find(*url) : pictures_->by_url.end();
    return found == pictures_->by_url.end() ? nullptr : found->second.failure;
}

void WebPage::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    // Backgrounds outside the drawn part are skipped.
    if (!is_visible(bg.clip_box))
        return;
    Painter& p = painter(hdc);
    if (bg.color.alpha > 0)
        p.fill_rect(rect_of(bg.clip_box), color_of(bg.color));
    if (bg.image.empty())
        return;
    // A zero-sized image box draws nothing; the color fill above has already been drawn.
    if (bg.image_size.width <= 0 || bg.image_size.height <= 0)
        return;
    auto image = picture(bg.image.c_str());
    if (!image) {
        if (const char* failure = missing_text(bg.image.c_str()))
            MissingPicture::draw(p, rect_of(bg.clip_box), failure);
        return;
    }
    // The image is clipped to the background's box so position and size cannot paint beyond it.
    p.save();
    p.clip_rect(rect_of(bg.clip_box));
    p.draw_image(*image,
                 Rect(bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height));
    p.restore();
}

void WebPage::draw_borders(litehtml::uint_ptr hdc,
                           const litehtml::borders& borders,
                           const litehtml::position& pos,
                           bool /*root*/) {
    // Borders outside the drawn part are skipped.
    if (!is_visible(pos))
        return;
    Painter& p = painter(hdc);
    // A side shows when it has width and a style other than none or hidden; every other style is
    // drawn solid.
    auto shown = [](const litehtml::border& side) {
        return side.width > 0 && side.style != litehtml::border_style_none &&
               side.style != litehtml::border_style_hidden;
    };
    // Each side is a filled rectangle along its edge, so adjoining sides overlap at the corners
    // and radii are not drawn.
    const Rect box = rect_of(pos);
    if (shown(borders.top))
        p.fill_rect(Rect(box.x(), box.y(), box.width(), borders.top.width),
                    color_of(borders.top.color));
    if (shown(borders.bottom))
        p.fill_rect(
            Rect(box.x(), box.max_y() - borders.bottom.width, box.width(), borders.bottom.width),
            color_of(borders.bottom.color));
    if (shown(borders.left))
        p.fill_rect(Rect(box.x(), box.y(), borders.left.width, box.height()),
                    color_of(borders.left.color));
    if (shown(borders.right))
        p.fill_rect(
            Rect(box.max_x() - borders.right.width, box.y(), borders.right.width, box.height()),
            color_of(borders.right.color));
}

void WebPage::set_caption(const char* caption) {
    title_ = caption ? caption : "";
}

// Resolved against the current base, so a relative <base> works and any result that is not a web
// address is ignored.
void WebPage::set_base_url(const char* base_url) {
    // A <base> element may only move the page to another http(s) address.
    if (auto resolved = base_url ? resolve(base_url) : std::nullopt)
        base_url_ = *resolved;
}

// Only link_at reads clicked_; a link that does not resolve leaves it empty.
void WebPage::on_anchor_click(const char* url, const litehtml::element::ptr& /*el*/) {
    if (url)
        clicked_ = resolve(url);
}

// Breaks each piece from LineBreaking into words and single blank characters: "a  b" gives word a,
// two spaces, word b; only ASCII blanks split, so other space characters stay within words.
void WebPage::split_text(const char* text,
                         const std::function<void(const char*)>& on_word,
                         const std::function<void(const char*)>& on_space) {
    auto is_blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    };
    for (const auto& piece : LineBreaking::pieces(text ? text : "")) {
        std::string word;
        for (char c : piece) {
            if (!is_blank(c)) {
                word += c;
                continue;
            }
            if (!word.empty())
                on_word(word.c_str());
            word.clear();
            const char blank[] = {c, '\0'};
            on_space(blank);
        }
        if (!word.empty())
            on_word(word.c_str());
    }
}

// Changes case byte by byte with the C library's toupper and tolower.
void WebPage::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    if (tt == litehtml::text_transform_uppercase)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    else if (tt == litehtml::text_transform_lowercase)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

void WebPage::import_css(litehtml::tstring& text,
                         const litehtml::tstring& /*url*/,
                         litehtml::tstring& /*baseurl*/) {
    // Linked and imported style sheets are not fetched: layout never waits on the network.
    text.clear();
}

// Radii are ignored, so rounded clips are rectangular; each clip saves the painter and is counted
// so draw can undo any left open.
void WebPage::set_clip(const litehtml::position& pos,
                       const litehtml::border_radiuses& /*radius*/,
                       bool /*valid_x*/,
                       bool /*valid_y*/) {
    if (!drawing_)
        return;
    drawing_->save();
    drawing_->clip_rect(rect_of(pos));
    ++clip_depth_;
}

void WebPage::del_clip() {
    // An extra del_clip, or one outside a draw, does nothing.
    if (!drawing_ || clip_depth_ == 0)
        return;
    drawing_->restore();
    --clip_depth_;
}

void WebPage::get_client_rect(litehtml::position& client) const {
    // The window litehtml sees is the client width by the fixed height.
    client = litehtml::position(0, 0, client_width_, kClientHeight);
}

std::shared_ptr<litehtml::element> WebPage::create_element(
    const char* /*tag_name*/,
    const litehtml::string_map& /*attributes*/,
    const std::shared_ptr<litehtml::document>& /*doc*/) {
    // Returning null lets litehtml make its own element for every tag.
    return nullptr;
}

// Media queries see a screen of the client width by the fixed height, at 96 dpi.
void WebPage::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = client_width_;
    media.height = kClientHeight;
    media.device_width = client_width_;
    media.device_height = kClientHeight;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void WebPage::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    // Every page reports the same language and culture to litehtml.
    language = "zh";
    culture = "zh-CN";
}

}  // namespace lx

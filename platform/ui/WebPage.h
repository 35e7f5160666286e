#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <litehtml/litehtml.h>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/widgets/PictureDemand.h"

namespace lx {

class Painter;
class TextBlock;

// One parsed HTML page, laid out by litehtml and drawn through the Painter with the app's
// fonts. Pictures come only from http(s) addresses through the RemoteImageCache: a picture not
// yet in memory is fetched off the main thread and `on_picture` runs on the main thread when
// it arrives or fails, so the owner can lay the page out again (needs_layout) or draw it again. A
// picture that did not come keeps a box where the page asked for it, saying why (图片过大,
// 图片无法显示, 图片加载失败). The decoded pictures the page keeps are bounded
// (kPicturesBytes): past that, those the last draw did not show let their pixels go, keeping
// their size for the layout, and are decoded again from the cache when they are drawn again.
// Nothing of the page ever runs (litehtml has no script engine; script elements and event
// attributes are inert), nothing is read from a file, and linked style sheets are not fetched.
// Main thread only.
class WebPage final : public litehtml::document_container {
public:
    WebPage(const std::string& html,
            std::string base_url,
            std::function<void()> on_picture,
            bool fetch_pictures = true);
    ~WebPage();

    // Lays the page out for the width; with scale-to-fit, content wider than that is shrunk
    // to fit it.
    void layout(double width, bool scales_to_fit);
    // The laid-out size, scaled, and the scale itself.
    Size content_size() const;
    double scale() const { return scale_; }
    // Draws the part of the page inside the rect (page coordinates, scaled).
    void draw(Painter& painter, const Rect& visible);
    // The absolute address of the link under the point (page coordinates, scaled), if any.
    std::optional<std::string> link_at(Point point);
    // Whether the page is in a window: its pictures' transfers are held while it is not and
    // something on screen wants the link.
    void set_on_screen(bool on_screen);
    const std::string& title() const { return title_; }
    // Whether a picture has come or failed since the last layout, changing the layout; a
    // picture decoded again for a draw changes nothing but the pixels.
    bool needs_layout() const { return pictures_->resized; }
    // The bytes of the decoded pictures the page keeps.
    std::int64_t picture_bytes() const { return pictures_->bytes(); }
    // Whether the page was left unshown, its layout costing more than the main thread can give.
    bool is_too_complex() const { return too_complex_; }
    const std::string& base_url() const { return base_url_; }
    // The absolute http(s) address of a reference on this page; nothing for other schemes.
    std::optional<std::string> resolve(const std::string& reference) const;

    // litehtml::document_container
    litehtml::uint_ptr create_font(const char* face,
                                   int size,
                                   int weight,
                                   litehtml::font_style italic,
                                   unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const char* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc,
                   const char* text,
                   litehtml::uint_ptr font,
                   litehtml::web_color color,
                   const litehtml::position& pos) override;
    int pt_to_px(int pt) const override { return pt; }
    int get_default_font_size() const override { return kDefaultFontSize; }
    const char* get_default_font_name() const override { return ""; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override;
    void get_image_size(const char* src, const char* baseurl, litehtml::size& size) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc,
                      const litehtml::borders& borders,
                      const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const char* caption) override;
    void set_base_url(const char* base_url) override;
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
    void set_cursor(const char*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    // Words are the pieces between places a line may end (LineBreaking::pieces), so a
    // closing mark such as "。" never starts a line; each blank is a space of its own.
    void split_text(const char* text,
                    const std::function<void(const char*)>& on_word,
                    const std::function<void(const char*)>& on_space) override;
    void import_css(litehtml::tstring& text,
                    const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos,
                  const litehtml::border_radiuses& radius,
                  bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(
        const char* tag_name,
        const litehtml::string_map& attributes,
        const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

    static constexpr int kDefaultFontSize = 16;
    // The decoded pictures a page keeps beyond those its last draw showed: two screens of a
    // phone's pixels (with the six fetches and the decodes in flight, an article of long
    // pictures stays well under 150 MB).
    static constexpr std::int64_t kPicturesBytes = 8LL * 1024 * 1024;
    // The box of a picture that did not come, where the page gave no size for it.
    static constexpr int kMissingPictureWidth = 240;
    static constexpr int kMissingPictureHeight = 135;

    // A font litehtml asked for; its address is the handle litehtml keeps.
    struct PageFont;

private:
    // A picture of the page: its pixels while it is kept, and what lays it out.
    struct Picture {
        ImageRef image;
        // Its size in points once it has come; kept when the pixels go.
        std::optional<Size> size;
        // What its box says when it did not come.
        const char* failure = nullptr;
        bool pending = false;
        // The draw that last showed it (0: none yet).
        std::uint64_t drawn = 0;
        // Whether its box is in or near the part of the page drawn last; so until a draw.
        bool near = true;
        // Who wants its fetch while it is on its way (PictureLink, the bodies' budget).
        std::shared_ptr<PictureDemand> demand;
    };
    // Pictures by absolute address, shared with the fetches under way so a fetch that ends
    // after the page is gone changes nothing.
    struct Pictures {
        std::map<std::string, Picture> by_url;
        std::uint64_t draws = 0;
        bool resized = false;
        std::function<void()> on_picture;
        // The page's own demand: on screen while it is in a window, hidden while it is not;
        // its fetches end once it goes.
        PictureDemand::Level page_level = PictureDemand::Level::OnScreen;
        // The pictures the page named, in its order: the link takes them top first.
        std::int64_t named = 0;

        // A fetch's outcome: the picture, or nothing with the refusal that kept it out.
        void land(const std::string& url, ImageRef image, const char* failure);
        // What a picture's fetch is wanted for: the page's demand, hidden where the picture
        // is far from the part drawn, so what the player sees takes the link first.
        PictureDemand::Level level_of(const Picture& picture) const;
        // Gives the fetches under way the levels their pictures have now.
        void update_demands();
        // Lets the pixels of pictures the last draw did not show go, the longest undrawn
        // first, until those kept fit within the budget.
        void trim();
        std::int64_t bytes() const;
    };
    // A run of text shaped for one font and box width, and the draw that last showed it.
    struct ShapedRun {
        std::unique_ptr<TextBlock> block;
        std::uint64_t drawn = 0;
    };
    // The decoded picture of a reference drawn now, fetched again when its pixels went.
    ImageRef picture(const char* src);
    // Fetches the picture off the main thread, in its turn on the link (PictureLink): one
    // drawn now before those the page named when it opened, and those in the page's order.
    void fetch(const std::string& url, bool drawn);
    // The size a picture is decoded for: a page is never drawn wider than the screen.
    static PixelSize picture_pixels();
    // What the box of a picture that did not come says; nothing for any other.
    const char* missing_text(const char* src) const;
    Painter& painter(litehtml::uint_ptr hdc) const;
    // Marks the pictures on their way whose boxes are in or near the part of the page drawn
    // (page coordinates, unscaled), and the others far.
    void mark_pictures_near(const litehtml::position& drawn);
    // The page's <img> elements with the addresses they name, found once: the document's
    // elements stay as they are, only their boxes move with a layout.
    const std::vector<std::pair<litehtml::element::ptr, std::string>>& picture_elements();
    // Whether a box (page coordinates, unscaled) meets the part of the page being drawn.
    bool is_visible(const litehtml::position& box) const;
    // The run shaped for the font and width: kept from an earlier draw, or shaped now.
    const TextBlock& shaped_run(const char* text, const PageFont& font, const Rect& box);
    // Drops the runs that neither this draw nor the one before showed.
    void forget_runs_not_drawn();

    std::string base_url_;
    std::string title_;
    bool fetch_pictures_ = true;
    std::shared_ptr<Pictures> pictures_ = std::make_shared<Pictures>();
    std::vector<std::unique_ptr<PageFont>> fonts_;
    int client_width_ = 320;
    double scale_ = 1;
    // The painter of the draw under way, for the clips litehtml sets and removes in pairs.
    Painter* drawing_ = nullptr;
    litehtml::position visible_;
    // The part drawn when the pictures on their way were last marked near or far, until the
    // next layout moves them: a frame of the same part changes nothing.
    std::optional<litehtml::position> pictures_marked_at_;
    std::optional<std::vector<std::pair<litehtml::element::ptr, std::string>>> picture_elements_;
    int clip_depth_ = 0;
    // Shaping is most of drawing a page: the runs of the last two draws are kept, so a
    // scrolled frame shapes only what scrolls in. Keyed by text, font and box width.
    std::unordered_map<std::string, ShapedRun> runs_;
    std::uint64_t draws_ = 0;
    std::optional<std::string> clicked_;
    bool too_complex_ = false;
    std::shared_ptr<litehtml::document> document_;
};

}  // namespace lx

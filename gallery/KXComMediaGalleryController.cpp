/*
 * Lays out a scrolling page of community pictures, progress rings, a web body and a button.
 * view_did_load sets the community keys if none are set, creates the scroll view with two empty
 * grids and a web view, starts a fetch of the newest posts, and lays the page out at once. When
 * the reply comes, show_posts fills both grids and the body, then lays the page out again.
 * relayout first removes every view tagged kDecorationTag, so it can run any number of times
 * without duplicating headings, rings or the button.
 */
#include "gallery/KXComMediaGalleryController.h"

#include "community/foundation/KXComGridView.h"
#include "community/foundation/KXComGridViewerController.h"
#include "community/foundation/KXComProgressView.h"
#include "community/foundation/KXComWebView.h"
#include "community/foundation/KXComWebViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"

namespace {

constexpr double kMargin = 16;
constexpr double kGridWidth = 300;
// Fixed height of the web body, unlike the grids, which are made with a height of zero.
constexpr double kBodyHeight = 220;
// Posts asked for in the single first-page fetch.
constexpr int kPosts = 30;
// Headings, rings and the button: made afresh by every layout.
constexpr int kDecorationTag = 900;

// The rich body shown when the community has no rich post.
constexpr const char* kSampleBody =
    "<html><body><h3>版本前瞻</h3><p>新赛季的装备调整已经上线，<b>破军</b>的价格下调。</p>"
    "<script>document.body.innerHTML = '';</script><p>脚本不会运行。</p></body></html>";

}  // namespace

KXComMediaGalleryController::KXComMediaGalleryController() {
    set_title(kTitle);
}

void KXComMediaGalleryController::view_did_load() {
    lx::ViewController::view_did_load();
    // The gallery runs without the application's start-up, which names the community's keys.
    auto& session = CommunitySession::shareInstance();
    // Keys are set only when none are present, so keys the application has already given are left
    // as they are.
    if (session.appKey().empty()) {
        session.setAppKey_withAppSecret(lx::Settings::shared().string("analytics_phone_app_key"),
                                        lx::Settings::shared().string("community_app_secret"));
    }

    view()->set_background_color(lx::Color::white());
    scroll_ = lx::View::make<lx::ScrollView>(view()->bounds());
    scroll_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    view()->add_subview(scroll_);

    // Both grids start at y 0; relayout moves them below their headings.
    post_grid_ = add_grid(0);
    twelve_grid_ = add_grid(0);
    body_ = lx::View::make<KXComWebView>(lx::Rect(kMargin, 0, kGridWidth, kBodyHeight));
    scroll_->add_subview(body_);

    auto request = std::make_shared<NewFeedsListRequest>(kPosts);
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    request->fetchFirstPage(
        [weak, request](std::optional<CommunityItems> items, bool, std::optional<lx::Error>) {
            auto page = std::static_pointer_cast<KXComMediaGalleryController>(weak.lock());
            if (!page)
                return;
            std::vector<std::shared_ptr<CommunityFeed>> feeds;
            for (const auto& item : items.value_or(CommunityItems{})) {
                if (auto feed = std::dynamic_pointer_cast<CommunityFeed>(item))
                    feeds.push_back(feed);
            }
            page->show_posts(feeds);
        });
    relayout();
}

std::shared_ptr<KXComGridView> KXComMediaGalleryController::add_grid(double y) {
    auto grid = lx::View::make<KXComGridView>(lx::Rect(kMargin, y, kGridWidth, 0));
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    // A tap on a picture presents the viewer that the grid made, from this page, but only if the
    // page still exists.
    grid->setTapInImage([weak](std::shared_ptr<KXComGridViewerController> viewer, lx::ImageView&) {
        if (auto page = weak.lock())
            page->present(viewer, true);
    });
    scroll_->add_subview(grid);
    return grid;
}

void KXComMediaGalleryController::show_posts(
    const std::vector<std::shared_ptr<CommunityFeed>>& feeds) {
    std::vector<CommunityImageUrl> first_post;
    std::vector<CommunityImageUrl> every_picture;
    std::string rich_body;
    // first_post takes the images of the first post that has any. every_picture collects all
    // posts' pictures in order. rich_body takes the first non-empty rich text of a post whose
    // media_type is 1.
    for (const auto& feed : feeds) {
        if (first_post.empty())
            first_post = feed->image_urls;
        every_picture.insert(every_picture.end(), feed->image_urls.begin(), feed->image_urls.end());
        if (rich_body.empty() && feed->media_type == 1)
            rich_body = feed->rich_text;
    }
    std::vector<CommunityImageUrl> twelve;
    // Repeats the pictures in order until there are twelve; for example, 5 pictures give indices
    // 0,1,2,3,4,0,1,2,3,4,0,1. With no pictures the list stays empty.
    for (size_t k = 0; !every_picture.empty() && k < 12; ++k)
        twelve.push_back(every_picture[k % every_picture.size()]);

    const auto placeholder = lx::Image::solid(lx::Color::white(0.9));
    // Each grid is reset to its width at height 0 before its images are set; relayout then moves
    // it into place.
    post_grid_->set_frame(lx::Rect(kMargin, 0, kGridWidth, 0));
    post_grid_->setImages_placeholder_cellPad(first_post, placeholder, 2);
    twelve_grid_->set_frame(lx::Rect(kMargin, 0, kGridWidth, 0));
    twelve_grid_->setImages_placeholder_cellPad(twelve, placeholder, 2);
    body_->loadHTMLString_baseURL_error(rich_body.empty() ? kSampleBody : rich_body);
    relayout();
}

double KXComMediaGalleryController::add_heading(const std::string& text, double y) {
    auto heading = lx::View::make<lx::Label>(lx::Rect(kMargin, y, kGridWidth, 24));
    heading->set_text(text);
    heading->set_font(lx::Font::bold_system(15));
    heading->set_tag(kDecorationTag);
    scroll_->add_subview(heading);
    // Returns the y below the heading: 24 points of label plus a 6-point gap.
    return y + 30;
}

void KXComMediaGalleryController::relayout() {
    // Walks a copy of the subview list, because remove_from_superview changes the scroll view's
    // own list.
    for (const auto& subview : std::vector(scroll_->subviews())) {
        if (subview->tag() == kDecorationTag)
            subview->remove_from_superview();
    }
    double y = add_heading("最新帖子的图片", 12);
    // Moves a view to the left margin at the running y, then advances y past its height plus 12.
    // For example, a 40-point grid placed at y 36 leaves y at 88.
    auto place = [&y](const std::shared_ptr<lx::View>& view) {
        lx::Rect frame = view->frame();
        frame.origin = lx::Point{kMargin, y};
        view->set_frame(frame);
        y += frame.height() + 12;
    };
    place(post_grid_);
    y = add_heading("十二张图片（最多三行）", y);
    place(twelve_grid_);

    y = add_heading("加载进度", y);
    auto track = lx::View::make(lx::Rect(kMargin, y, kGridWidth, 57));
    track->set_background_color(lx::Color::dark_gray());
    track->set_tag(kDecorationTag);
    scroll_->add_subview(track);
    // The rings show empty, half, almost full and full progress.
    const float fractions[] = {0, 0.5f, 0.999f, 1};
    for (int k = 0; k < 4; ++k) {
        auto meter = lx::View::make<KXComProgressView>(lx::Color::white());
        meter->setProgress(fractions[k]);
        meter->set_tag(kDecorationTag);
        // Four rings 73 points apart, centred 28 points down the 57-point track. Their centres are
        // at x 56, 129, 202 and 275.
        meter->set_center(lx::Point{kMargin + 40 + 73.0 * k, y + 28});
        scroll_->add_subview(meter);
    }
    y += 57 + 12;

    y = add_heading("图文帖子", y);
    place(body_);

    auto open = lx::View::make<lx::Button>(lx::Rect(kMargin, y, kGridWidth, 40));
    open->set_title("打开社区网页");
    open->set_title_color(lx::Color::white());
    open->set_background_color(lx::Color::rgb255(0, 139, 234));
    open->set_corner_radius(8);
    open->set_tag(kDecorationTag);
    // The button holds the page weakly. It does nothing if the page is gone or is not in a
    // navigation stack.
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    open->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        auto page = weak.lock();
        if (!page || !page->navigation_controller())
            return;
        page->navigation_controller()->push(std::make_shared<KXComWebViewController>(
                                                lx::Settings::shared().string("official_site_url")),
                                            true);
    });
    scroll_->add_subview(open);
    y += 40 + 20;
    // The content height is the final y, so the scroll range grows with the grids and the body.
    scroll_->set_content_size(lx::Size{view()->bounds().width(), y});
}

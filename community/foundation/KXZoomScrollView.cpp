/*
 * Builds one page of the viewer as a scroll view that owns a KXImageProgressView. It zooms the
 * picture by setting its frame to the page size times the zoom and recentres it after each change.
 * Pinches call setZoomScale and then scroll so the point under the fingers stays put. A long press
 * opens a sheet whose save button writes the picture to the album. setImageView must come before
 * startDownload, setCacheSecondes or any zoom, since those use image_view_ directly.
 */
#include "community/foundation/KXZoomScrollView.h"

#include <algorithm>

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXImageProgressView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/widgets/PhotoBrowser.h"
#include "services/community/CommunityImageBody.h"
#include "services/community/CommunityImageCache.h"

KXZoomScrollView::KXZoomScrollView(lx::Rect frame) : lx::ScrollView(frame) {
    set_shows_horizontal_scroll_indicator(false);
    set_shows_vertical_scroll_indicator(false);
    set_background_color(lx::Color::clear());
    add_gesture_recognizer(std::make_shared<lx::LongPressGestureRecognizer>(
        [this](lx::GestureRecognizer& recognizer) { saveImageToAssest(recognizer); }));
    pinch_ = std::make_shared<lx::PinchGestureRecognizer>(
        [this](lx::GestureRecognizer& recognizer) { pinched(recognizer); });
    add_gesture_recognizer(pinch_);
}

KXZoomScrollView::~KXZoomScrollView() = default;

void KXZoomScrollView::setImageView(std::shared_ptr<KXImageProgressView> image_view) {
    image_view_ = std::move(image_view);
    image_view_->set_center(lx::Point{bounds().width() / 2, bounds().height() / 2});
    image_view_->set_background_color(lx::Color::clear());
    minimum_zoom_ = 1;
    // A picture already in the cache can zoom to 5 at once; otherwise the range stays 1 to 1 until
    // the picture view raises it on load.
    maximum_zoom_ = image_view_->isCacheImage() ? kMaximumZoom : 1;
    add_subview(image_view_);
}

void KXZoomScrollView::setCacheSecondes(double seconds) {
    image_view_->setCacheSeconds(seconds);
}

void KXZoomScrollView::startDownload() {
    image_view_->startImageLoad();
}

void KXZoomScrollView::setMaximumZoomScale(double scale) {
    // Never below the minimum; a page zoomed to 3 whose maximum drops to 1 (a failed load) is
    // zoomed back to 1 here.
    maximum_zoom_ = std::max(minimum_zoom_, scale);
    if (zoom_scale_ > maximum_zoom_)
        setZoomScale(maximum_zoom_);
}

void KXZoomScrollView::setZoomScale(double scale) {
    // E.g. a 320x480 page at scale 2 gives the picture a 640x960 frame and that content size; at 1
    // the content size is empty and the offset reset, so the page does not scroll.
    zoom_scale_ = std::clamp(scale, minimum_zoom_, maximum_zoom_);
    const lx::Size page = bounds().size;
    const lx::Size zoomed{page.width * zoom_scale_, page.height * zoom_scale_};
    image_view_->set_frame(lx::Rect(lx::Point{}, zoomed));
    set_content_size(zoom_scale_ > 1 ? zoomed : lx::Size{});
    if (zoom_scale_ <= 1)
        set_content_offset(lx::Point{});
    scrollViewDidZoom();
    // Mid-pinch only the shown picture is enlarged; the pinch's last call, with pinching_ cleared,
    // asks for the sharper load.
    if (!pinching_)
        image_view_->loadForZoom();
}

void KXZoomScrollView::scrollViewDidZoom() {
    const lx::Size page = bounds().size;
    // At zoom 1 or less the page itself counts as the content, so the picture centres on the page.
    const lx::Size content = zoom_scale_ > 1 ? content_size() : page;
    const double dx = page.width > content.width ? (page.width - content.width) / 2 : 0;
    const double dy = page.height > content.height ? (page.height - content.height) / 2 : 0;
    image_view_->set_center(lx::Point{dx + content.width / 2, dy + content.height / 2});
}

void KXZoomScrollView::pinched(lx::GestureRecognizer& recognizer) {
    auto& pinch = static_cast<lx::PinchGestureRecognizer&>(recognizer);
    // The fingers in the page's own coordinates, which scroll with the content, and where they
    // are on screen.
    const lx::Point at = pinch.location_in(this);
    const lx::Point offset = content_offset();
    // The fingers relative to the visible top left, which stays fixed while the offset changes.
    const lx::Point on_screen{at.x - offset.x, at.y - offset.y};
    if (pinch.state() == lx::GestureState::Began) {
        zoom_at_pinch_start_ = zoom_scale_;
        // The fingers' point at zoom 1: fingers at content x 300 at zoom 2 give an anchor x of
        // 150.
        pinch_anchor_ = lx::Point{at.x / zoom_scale_, at.y / zoom_scale_};
    }
    // Ended or cancelled pinches clear the flag before the zoom below, so that call loads the
    // sharper picture.
    pinching_ =
        pinch.state() == lx::GestureState::Began || pinch.state() == lx::GestureState::Changed;
    // The pinch scale is relative to the start: begun at 2, a pinch of 1.5 asks for 3, clamped to
    // the range.
    setZoomScale(zoom_at_pinch_start_ * pinch.scale());
    // At zoom 1 setZoomScale already reset the offset, so there is nothing to keep under the
    // fingers.
    if (zoom_scale_ > 1)
        keepPointUnder(pinch_anchor_, on_screen);
}

void KXZoomScrollView::keepPointUnder(lx::Point anchor, lx::Point on_screen) {
    const lx::Point low = minimum_content_offset();
    const lx::Point high = maximum_content_offset();
    // anchor times zoom is the point's place in the content; e.g. anchor 150 at zoom 3 is 450,
    // fingers at 100 give offset 350, clamped to the scrollable range.
    set_content_offset(lx::Point{std::clamp(anchor.x * zoom_scale_ - on_screen.x, low.x, high.x),
                                 std::clamp(anchor.y * zoom_scale_ - on_screen.y, low.y, high.y)});
}

void KXZoomScrollView::saveImageToAssest(lx::GestureRecognizer& recognizer) {
    if (recognizer.state() != lx::GestureState::Began)
        return;
    // A second long press while the sheet shows does nothing.
    if (action_sheet_ && action_sheet_->is_visible())
        return;
    action_sheet_ = lx::View::make<lx::ActionSheet>(
        "", std::static_pointer_cast<KXZoomScrollView>(shared_from_this()),
        KXComResources::string("kx_com_cancel", "取消"),
        KXComResources::string("kx_com_saveImageToAlbum", "保存图片到相册"));
    action_sheet_->show_in_view(superview());
}

void KXZoomScrollView::action_sheet_clicked_button_at_index(lx::ActionSheet& sheet, int index) {
    // Only the destructive index saves; cancel or any other index returns.
    if (index != sheet.destructive_button_index())
        return;
    auto shown = image_view_->loadedImage();
    if (!shown)
        return;  // nothing loaded yet: nothing to save
    // The page keeps only what it shows fitted (a long picture a sliver wide): the album gets the
    // picture as it came, from the body the cache stores, else from the address again.
    std::weak_ptr<lx::View> weak = weak_from_this();
    const std::string url = image_view_->imageURL();
    lx::PhotoBrowser::write_body_to_photo_album(
        CommunityImageCache::file_for(url), [url] { return CommunityImageBody::fetch(url); },
        std::move(shown),
        [weak](std::optional<std::filesystem::path> saved) {
            auto page = std::static_pointer_cast<KXZoomScrollView>(weak.lock());
            if (!page)
                return;
            // A saved path means success; no path becomes an "lx.album" error for the toast.
            page->image_didFinishSavingWithError_contextInfo(
                saved ? std::nullopt
                      : std::optional<lx::Error>(lx::Error{"lx.album", 1, "not saved"}));
        });
}

void KXZoomScrollView::image_didFinishSavingWithError_contextInfo(
    const std::optional<lx::Error>& error) {
    KXComShowToast::saveIamgeResultNotice(error);
}

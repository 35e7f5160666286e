/*
 * Shows a list of pictures full screen and endlessly swipeable, using only three zoomable pages:
 * previous, current and next. view_did_load builds the pages and the page control, then fills them
 * through setArray_index. setTotalPageCount sizes the scroll content, and configContentView
 * refills and re-places the three pages with the current picture in the middle. When a swipe
 * reaches either outer page, scroll_view_did_scroll moves current_page_index_ one step with
 * wraparound and calls configContentView again. configuring_ lets the scroll callback tell those
 * programmatic offset changes apart from user swipes.
 */
#include "community/foundation/KXComGridViewerController.h"

#include <algorithm>

#include "community/foundation/KXImageProgressView.h"
#include "community/foundation/KXZoomScrollView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

KXComGridViewerController::KXComGridViewerController(std::vector<CommunityImageUrl> images,
                                                     long index)
    : image_models_(std::move(images)), current_page_index_(index) {
    set_prefers_status_bar_hidden(true);
}

KXComGridViewerController::~KXComGridViewerController() = default;

void KXComGridViewerController::view_did_load() {
    lx::ViewController::view_did_load();
    const auto root = view();
    const double w = root->bounds().width();
    const double h = root->bounds().height();
    scroll_view_ = lx::View::make<lx::ScrollView>(root->bounds());
    scroll_view_->set_paging_enabled(true);
    scroll_view_->set_shows_horizontal_scroll_indicator(false);
    scroll_view_->set_shows_vertical_scroll_indicator(false);
    scroll_view_->set_delegate(
        std::static_pointer_cast<KXComGridViewerController>(shared_from_this()));
    for (int k = 0; k < kPages; ++k) {
        // Page k sits at x = k * w, so the middle page fills the screen when the offset is w.
        auto page = lx::View::make<KXZoomScrollView>(lx::Rect(k * w, 0, w, h));
        auto image_view = lx::View::make<KXImageProgressView>(lx::Rect(0, 0, w, h));
        image_view->set_tag(k);
        image_view->setCacheSeconds(cache_seconds_);
        page->setImageView(std::move(image_view));
        array_image_view_.push_back(std::move(page));
    }
    page_control_ =
        lx::View::make<lx::PageControl>(lx::Rect(0, h - kPageControlHeight, w, kPageControlHeight));
    root->add_subview(scroll_view_);
    root->add_subview(page_control_);
    root->set_background_color(lx::Color::black());
    // The view may outlive the viewer (a dismissal under way): the tap holds it weakly.
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    root->add_gesture_recognizer(
        std::make_shared<lx::TapGestureRecognizer>([weak](lx::GestureRecognizer& recognizer) {
            if (auto viewer = std::static_pointer_cast<KXComGridViewerController>(weak.lock()))
                viewer->tapImageView(recognizer);
        }));
    // Passes the stored list through setArray_index so the clamping, page count and page filling
    // all happen in one place.
    setArray_index(std::move(image_models_), current_page_index_);
}

void KXComGridViewerController::view_will_appear(bool animated) {
    lx::ViewController::view_will_appear(animated);
    // The delegate is set again on every appearance because view_will_disappear clears it.
    scroll_view_->set_delegate(
        std::static_pointer_cast<KXComGridViewerController>(shared_from_this()));
    markPageOnScreen(true);
}

void KXComGridViewerController::view_will_disappear(bool animated) {
    lx::ViewController::view_will_disappear(animated);
    // Clearing the delegate stops offset changes made during the dismissal from being handled as
    // swipes.
    scroll_view_->set_delegate({});
    // A load that ends after the viewer has gone says nothing over the screen below.
    markPageOnScreen(false);
}

void KXComGridViewerController::setArray_index(std::vector<CommunityImageUrl> images, long index) {
    image_models_ = std::move(images);
    const long count = static_cast<long>(image_models_.size());
    // A list of 5 with index 7 shows picture 4. A negative index shows picture 0, and an empty
    // list also gives 0.
    current_page_index_ = count > 0 ? std::clamp(index, 0L, count - 1) : 0;
    if (!is_view_loaded())
        return;  // the pages are filled when the view loads
    // Beyond nine pictures dots say little: none show, and none of an earlier list stay.
    page_control_->set_number_of_pages(count <= kMaxDots ? static_cast<int>(count) : 0);
    page_control_->set_current_page(static_cast<int>(current_page_index_));
    // Dropped before setTotalPageCount, so no page from an earlier list stays marked.
    content_views_.clear();
    setTotalPageCount(count);
    configContentView();
}

void KXComGridViewerController::setCacheSecondes(double seconds) {
    cache_seconds_ = seconds;
    for (const auto& page : array_image_view_)
        page->setCacheSecondes(seconds);
}

void KXComGridViewerController::setTotalPageCount(long count) {
    total_page_count_ = count;
    configuring_ = true;
    const lx::Size size = scroll_view_->frame().size;
    // With no pictures the content size and offset are left as they were.
    if (count < 1) {
        content_views_.clear();
    } else if (count == 1) {
        scroll_view_->set_content_size(size);
        scroll_view_->set_content_offset(lx::Point{});
        // A single picture gets one screen of content and no scrolling, so no wraparound swipe can
        // happen.
        scroll_view_->set_scroll_enabled(false);
    } else {
        scroll_view_->set_content_size(lx::Size{size.width * kPages, size.height});
        // Several pictures get three screens of content, opened on the middle one.
        scroll_view_->set_content_offset(lx::Point{size.width, 0});
        scroll_view_->set_scroll_enabled(true);
    }
    configuring_ = false;
}

long KXComGridViewerController::getValidNextPageIndexWithPageIndext(long index) const {
    const long count = total_page_count_;
    // With 5 pictures, -1 gives 4, 5 gives 0, -3 gives 0 and 7 gives 4. With one picture, both
    // neighbours of 0 wrap back to 0, so all three pages show the same picture.
    if (index == -1)
        return count - 1;
    if (index < 0)
        return 0;
    if (index == count)
        return 0;
    if (index > count)
        return count - 1;
    return index;
}

std::shared_ptr<KXZoomScrollView>
KXComGridViewerController::zoomScrollViewWithPageIndex_imageLocation(long index, int place) {
    if (image_models_.empty())
        return nullptr;
    const auto& page = array_image_view_[static_cast<size_t>(std::clamp(place, 0, kPages - 1))];
    // Resets zoom even on a page that gets no new picture, so a refilled page never opens zoomed
    // in.
    if (page->zoomScale() > 1)
        page->setZoomScale(1);
    if (index < 0 || index >= static_cast<long>(image_models_.size()))
        return page;
    const CommunityImageUrl& picture = image_models_[static_cast<size_t>(index)];
    const auto& image_view = page->imageView();
    image_view->set_content_mode(lx::ContentMode::ScaleAspectFit);
    image_view->setImageURL(picture.large_url_string);
    // A refilled page zooms again only once its new picture is there.
    page->setMaximumZoomScale(image_view->isCacheImage() ? KXZoomScrollView::kMaximumZoom : 1);
    // The small picture is set as the thumbnail, which presumably stands in while the large one
    // loads.
    image_view->setThumImageViewUrl(picture.small_url_string);
    return page;
}

void KXComGridViewerController::setScrollViewContentDataSource() {
    content_views_.clear();
    const long previous = getValidNextPageIndexWithPageIndext(current_page_index_ - 1);
    const long next = getValidNextPageIndexWithPageIndext(current_page_index_ + 1);
    // Current 0 of 5 gives {4, 0, 1}.
    const long pictures[kPages] = {previous, current_page_index_, next};
    for (int place = 0; place < kPages; ++place) {
        if (auto page = zoomScrollViewWithPageIndex_imageLocation(pictures[place], place))
            content_views_.push_back(std::move(page));
    }
}

void KXComGridViewerController::configContentView() {
    configuring_ = true;
    // Iterates over a copy because removing a subview changes the scroll view's list.
    for (const auto& subview : std::vector(scroll_view_->subviews()))
        subview->remove_from_superview();
    setScrollViewContentDataSource();
    const double w = scroll_view_->frame().width();
    for (size_t k = 0; k < content_views_.size(); ++k) {
        const auto& page = content_views_[k];
        lx::Rect frame = page->frame();
        // Page k is centred horizontally in the k-th screen width.
        frame.origin = lx::Point{static_cast<double>(k) * w + (w - frame.width()) / 2, 0};
        page->set_frame(frame);
        page->startDownload();
        scroll_view_->add_subview(page);
    }
    // Puts the middle page back on screen. configuring_ is still set here, so the scroll callback
    // this triggers is ignored.
    scroll_view_->set_content_offset(lx::Point{view()->bounds().width(), 0});
    configuring_ = false;
    // Runs after every refill, so on-screen status follows the new middle page.
    markPageOnScreen(true);
}

void KXComGridViewerController::markPageOnScreen(bool viewer_shown) {
    for (size_t k = 0; k < content_views_.size(); ++k)
        content_views_[k]->imageView()->setOnScreen(viewer_shown &&
                                                    static_cast<int>(k) == kCurrentPlace);
}

void KXComGridViewerController::scroll_view_did_scroll(lx::ScrollView& scroll_view) {
    // One picture cannot scroll, and fewer than two leaves nothing to wrap to.
    if (configuring_ || total_page_count_ < 2)
        return;
    const double w = scroll_view.frame().width();
    const double x = scroll_view.content_offset().x;
    // With w = 375, an offset of 750 or more means the next page has fully arrived. An offset of 0
    // or less means the previous page has.
    if (x >= 2 * w) {
        current_page_index_ = getValidNextPageIndexWithPageIndext(current_page_index_ + 1);
        configContentView();
    } else if (x <= 0) {
        current_page_index_ = getValidNextPageIndexWithPageIndext(current_page_index_ - 1);
        configContentView();
    }
    // Runs on every user scroll, including those that change no page.
    page_control_->set_current_page(static_cast<int>(current_page_index_));
}

void KXComGridViewerController::tapImageView(lx::GestureRecognizer&) {
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    // The completion holds the viewer weakly, so it may be gone by the time the dismissal ends.
    dismiss(true, [weak] {
        auto viewer = std::static_pointer_cast<KXComGridViewerController>(weak.lock());
        if (!viewer)
            return;
        for (const auto& page : viewer->array_image_view_) {
            page->setZoomScale(1);
            // Re-centres each image view in its page after the zoom reset.
            page->imageView()->set_center(
                lx::Point{page->bounds().width() / 2, page->bounds().height() / 2});
        }
    });
}

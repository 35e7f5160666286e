#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "services/community/CommunityImageUrl.h"

namespace lx {
class GestureRecognizer;
class PageControl;
class ScrollView;
}  // namespace lx

class KXZoomScrollView;

// A list of pictures full screen on black, one at a time, swiped through without end (after
// the last comes the first). Three pages only, for the previous, the current and the next
// picture, are refilled after every move with the current one back in the middle. A page whose
// picture failed says why on itself (KXImageProgressView); only the middle one toasts it too. A
// page control shows where the user is for up to nine pictures; a tap closes the viewer. Main
// thread only.
class KXComGridViewerController : public lx::ViewController, public lx::ScrollViewDelegate {
public:
    static constexpr int kPages = 3;
    // The place of the page on screen, between the previous and the next picture's.
    static constexpr int kCurrentPlace = 1;
    static constexpr int kMaxDots = 9;
    static constexpr double kPageControlHeight = 20;

    // Shows the picture at the index (one out of range shows the nearest end).
    KXComGridViewerController(std::vector<CommunityImageUrl> images, long index);
    ~KXComGridViewerController() override;

    const char* class_name() const override { return "KXComGridViewerController"; }

    void setArray_index(std::vector<CommunityImageUrl> images, long index);
    void setCacheSecondes(double seconds);
    // Closes the viewer; its pages come back at zoom 1.
    void tapImageView(lx::GestureRecognizer& recognizer);

    void setTotalPageCount(long count);
    void configContentView();
    void setScrollViewContentDataSource();
    // The page at the place (0 previous, 1 current, 2 next) filled with the picture at the
    // index; nothing when there are no pictures.
    std::shared_ptr<KXZoomScrollView> zoomScrollViewWithPageIndex_imageLocation(long index,
                                                                                int place);
    // Wraps an index around the list: -1 is the last, the count is the first.
    long getValidNextPageIndexWithPageIndext(long index) const;

    void scroll_view_did_scroll(lx::ScrollView& scroll_view) override;

    const std::shared_ptr<lx::PageControl>& pageControl() const { return page_control_; }
    const std::shared_ptr<lx::ScrollView>& scrollView() const { return scroll_view_; }
    const std::vector<CommunityImageUrl>& imageModels() const { return image_models_; }
    const std::vector<std::shared_ptr<KXZoomScrollView>>& arrayImageView() const {
        return array_image_view_;
    }
    const std::vector<std::shared_ptr<KXZoomScrollView>>& contentViews() const {
        return content_views_;
    }
    long totalPageCount() const { return total_page_count_; }
    long currentPageIndex() const { return current_page_index_; }

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

private:
    // Lets the middle page alone say why its picture failed, and none while the viewer is away.
    void markPageOnScreen(bool viewer_shown);

    std::shared_ptr<lx::PageControl> page_control_;
    std::shared_ptr<lx::ScrollView> scroll_view_;
    std::vector<CommunityImageUrl> image_models_;
    std::vector<std::shared_ptr<KXZoomScrollView>> array_image_view_;
    std::vector<std::shared_ptr<KXZoomScrollView>> content_views_;
    long total_page_count_ = 0;
    long current_page_index_ = 0;
    double cache_seconds_ = 604800;
    // Set while the pages are placed, so the offset this moves is not taken for a swipe.
    bool configuring_ = false;
};

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"
#include "services/community/CommunityImageUrl.h"

namespace lx {
class GestureRecognizer;
class ImageView;
class ViewController;
}  // namespace lx

class KXComGridViewerController;
class KXComImageView;

// The pictures of a post or a comment as up to nine square thumbnails, three to a row, in a
// grid as tall as the rows it shows. A tapped thumbnail makes a full-screen viewer on that
// picture, which fades in when presented animated, and hands it to the owner's TapInImage, which
// presents it. Main thread only.
class KXComGridView : public lx::View {
public:
    static constexpr int kMaxThumbnails = 9;
    static constexpr int kColumns = 3;
    static constexpr int kFirstTag = 100;
    static constexpr double kCacheSeconds = 604800;

    using TapHandler =
        std::function<void(std::shared_ptr<KXComGridViewerController> viewer, lx::ImageView&)>;

    explicit KXComGridView(lx::Rect frame = {});
    // A grid of the frame's width made with its pictures at once, its thumbnails laid out as
    // setImages_placeholder_cellPad lays them. Nothing in the application makes one this way
    // yet: the feed and comment cells fill the grid they hold.
    static std::shared_ptr<KXComGridView> initWithArray_placeholder_cellPad(
        std::vector<CommunityImageUrl> images,
        lx::ImageRef placeholder,
        unsigned pad,
        lx::Rect frame);

    const char* class_name() const override { return "KXComGridView"; }

    // The owner's one call per post or comment: nine new thumbnails sized for the grid's
    // width, then the pictures. The new thumbnails share what the ones before remembered of
    // addresses that failed them (their list's memory once the cell was shown,
    // CommunityRemoteImageView::shareFailures), so a reused cell's pass asks none of those
    // again.
    void setImages_placeholder_cellPad(std::vector<CommunityImageUrl> images,
                                       lx::ImageRef placeholder,
                                       unsigned pad);
    // Shows the pictures in the thumbnails; the grid grows to at most three rows.
    void setArray(std::vector<CommunityImageUrl> images);
    void setTapInImage(TapHandler handler) { tap_in_image_ = std::move(handler); }
    void tapImageView(lx::GestureRecognizer& recognizer);

    void removeAllSubviews();
    void setCacheSecondes(double seconds);
    void startDownload();
    void setPresentFatherViewController(std::shared_ptr<lx::ViewController> controller) {
        father_controller_ = std::move(controller);
    }

    float imageDeltaWidth() const { return image_delta_width_; }
    unsigned cellPad() const { return cell_pad_; }
    const lx::ImageRef& placeholder() const { return placeholder_; }
    const std::vector<CommunityImageUrl>& imageModels() const { return image_models_; }
    const std::vector<std::shared_ptr<KXComImageView>>& arrayImageView() const {
        return array_image_view_;
    }
    const std::shared_ptr<KXComGridViewerController>& viewerController() const {
        return viewer_controller_;
    }
    const std::shared_ptr<lx::ViewController>& fatherController() const {
        return father_controller_;
    }

private:
    float image_delta_width_ = 0;
    TapHandler tap_in_image_;
    unsigned cell_pad_ = 0;
    lx::ImageRef placeholder_;
    std::vector<CommunityImageUrl> image_models_;
    std::vector<std::shared_ptr<KXComImageView>> array_image_view_;
    std::shared_ptr<KXComGridViewerController> viewer_controller_;
    std::shared_ptr<lx::ViewController> father_controller_;
};

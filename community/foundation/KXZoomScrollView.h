#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/ScrollView.h"

namespace lx {
class ActionSheet;
class PinchGestureRecognizer;
}  // namespace lx

class KXImageProgressView;

// One page of the full-screen viewer: a scroll view holding one picture that a pinch zooms
// between the minimum and maximum zoom (1 to 1 until the picture has loaded, then 1 to 5),
// about the fingers: the point of the picture under them stays there, as far as the picture's
// edges allow. The picture stays centred while smaller than the page. A long press offers to save
// the picture to the photo album. Main thread only.
class KXZoomScrollView : public lx::ScrollView, public lx::ActionSheetDelegate {
public:
    static constexpr double kMaximumZoom = 5;

    explicit KXZoomScrollView(lx::Rect frame = {});
    ~KXZoomScrollView() override;

    const char* class_name() const override { return "KXZoomScrollView"; }

    const std::shared_ptr<KXImageProgressView>& imageView() const { return image_view_; }
    // Centres the picture in the page and sets the zoom range from what is cached.
    void setImageView(std::shared_ptr<KXImageProgressView> image_view);
    void setCacheSecondes(double seconds);
    void startDownload();

    double zoomScale() const { return zoom_scale_; }
    // Clamped to the zoom range; the picture grows from the page's size and stays centred, and
    // is loaded sharper for its size unless fingers are still pinching it.
    void setZoomScale(double scale);
    double minimumZoomScale() const { return minimum_zoom_; }
    double maximumZoomScale() const { return maximum_zoom_; }
    void setMaximumZoomScale(double scale);
    // Keeps the picture in the middle of the page while it is smaller than the page.
    void scrollViewDidZoom();

    const std::shared_ptr<lx::ActionSheet>& actionSheet() const { return action_sheet_; }
    // The long press: offers the save sheet as it begins, unless one shows already.
    void saveImageToAssest(lx::GestureRecognizer& recognizer);
    void action_sheet_clicked_button_at_index(lx::ActionSheet& sheet, int index) override;
    // The album's answer: a toast for success or failure.
    void image_didFinishSavingWithError_contextInfo(const std::optional<lx::Error>& error);

private:
    void pinched(lx::GestureRecognizer& recognizer);
    // Scrolls so that the picture's point `anchor` (at zoom 1) shows at `on_screen` (page
    // points from its visible top left), within the content.
    void keepPointUnder(lx::Point anchor, lx::Point on_screen);

    std::shared_ptr<lx::ActionSheet> action_sheet_;
    std::shared_ptr<KXImageProgressView> image_view_;
    std::shared_ptr<lx::PinchGestureRecognizer> pinch_;
    double zoom_scale_ = 1;
    double minimum_zoom_ = 1;
    double maximum_zoom_ = 1;
    double zoom_at_pinch_start_ = 1;
    // While a pinch moves, the picture shown is drawn larger; its sharper copy waits for the end.
    bool pinching_ = false;
    lx::Point pinch_anchor_;
};

#include "community/foundation/KXComGridView.h"

#include <algorithm>
#include <cmath>

#include "community/foundation/KXComGridViewerController.h"
#include "community/foundation/KXComImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "services/community/common/CommunityUtils.h"

// Shows up to nine thumbnails of post or comment pictures in a three-column grid and opens a
// full-screen viewer on the one tapped. setImages_placeholder_cellPad rebuilds all nine thumbnails
// for the current width and then calls setArray. setArray attaches only as many thumbnails as
// there are pictures and resizes the grid's height to fit. A single tap recogniser on the grid
// finds the attached thumbnail under the touch, builds a KXComGridViewerController at that picture
// and hands it to the owner's TapInImage handler.
KXComGridView::KXComGridView(lx::Rect frame) : lx::View(frame) {
    // One recogniser over the grid finds the thumbnail under the finger.
    add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>(
        [this](lx::GestureRecognizer& recognizer) { tapImageView(recognizer); }));
}

std::shared_ptr<KXComGridView> KXComGridView::initWithArray_placeholder_cellPad(
    std::vector<CommunityImageUrl> images,
    lx::ImageRef placeholder,
    unsigned pad,
    lx::Rect frame) {
    auto grid = lx::View::make<KXComGridView>(frame);
    grid->setImages_placeholder_cellPad(std::move(images), std::move(placeholder), pad);
    return grid;
}

void KXComGridView::setImages_placeholder_cellPad(std::vector<CommunityImageUrl> images,
                                                  lx::ImageRef placeholder,
                                                  unsigned pad) {
    // Keeps the failure record of the old thumbnails before they are dropped, so the new ones can
    // be given the same record.
    const auto failures =
        array_image_view_.empty() ? nullptr : array_image_view_.front()->failures();
    removeAllSubviews();
    array_image_view_.clear();
    cell_pad_ = pad;
    placeholder_ = std::move(placeholder);
    // A grid narrower than its two gaps has no room: its thumbnails are empty, never negative.
    image_delta_width_ =
        static_cast<float>(std::max(0.0, (frame().width() - 2.0 * pad) / kColumns));

    const double side = std::trunc(image_delta_width_);
    // With that 100-point side and a 15-point pad, thumbnail 4 (column 1, row 1) sits at (115,
    // 115). The first column starts at x = 0.
    const double step = side + pad;
    const auto make_thumbnail = KXComImageView::imageViewClassName();
    for (int k = 0; k < kMaxThumbnails; ++k) {
        auto thumbnail =
            make_thumbnail(lx::Rect(step * (k % kColumns), step * (k / kColumns), side, side));
        thumbnail->setPlaceholderImage(placeholder_);
        thumbnail->set_tag(kFirstTag + k);
        thumbnail->setCacheSeconds(kCacheSeconds);
        thumbnail->set_user_interaction_enabled(true);
        // With no earlier thumbnails there is no record to share, and each new thumbnail keeps its
        // own.
        if (failures)
            thumbnail->setFailures(failures);
        array_image_view_.push_back(std::move(thumbnail));
    }
    setArray(std::move(images));
}

void KXComGridView::setArray(std::vector<CommunityImageUrl> images) {
    image_models_ = std::move(images);
    if (image_models_.empty()) {
        // An empty list collapses the grid to a zero rect, so the owner's layout gives it no room.
        set_frame(lx::Rect());
        return;
    }
    const size_t shown = std::min(image_models_.size(), array_image_view_.size());
    // The grid shows at most nine pictures, so it never grows beyond three rows.
    const size_t rows =
        std::min<size_t>((image_models_.size() - 1) / kColumns + 1, kMaxThumbnails / kColumns);
    lx::Rect grown = frame();
    // Five pictures need (5 - 1) / 3 + 1 = 2 rows, so the height is 15 + (15 + 100) * 2 = 245.
    // Twelve pictures still give 3 rows.
    grown.size.height = cell_pad_ + (cell_pad_ + image_delta_width_) * static_cast<double>(rows);
    set_frame(grown);

    for (size_t k = 0; k < shown; ++k) {
        const auto& thumbnail = array_image_view_[k];
        thumbnail->setNeedCutOff(true);
        // Only thumbnails not already in the grid are added, so calling setArray again does not
        // add any twice.
        if (thumbnail->superview().get() != this)
            add_subview(thumbnail);
        thumbnail->setImageURL_placeHolderImage(image_models_[k].small_url_string, placeholder_);
    }
    // Thumbnails past the picture count leave the grid, which also keeps them out of tap
    // hit-testing.
    for (size_t k = shown; k < array_image_view_.size(); ++k)
        array_image_view_[k]->remove_from_superview();
}

void KXComGridView::tapImageView(lx::GestureRecognizer& recognizer) {
    const lx::Point location = recognizer.location_in(this);
    std::shared_ptr<KXComImageView> tapped;
    for (const auto& thumbnail : array_image_view_) {
        // Only attached thumbnails count, so a detached thumbnail whose frame covers the touch
        // point is ignored.
        if (thumbnail->superview().get() == this && thumbnail->frame().contains(location)) {
            tapped = thumbnail;
            break;
        }
    }
    if (!tapped) {
        CommunityUtils::log("sorry,you didn't select the imageview");
        return;
    }
    viewer_controller_ =
        std::make_shared<KXComGridViewerController>(image_models_, tapped->tag() - kFirstTag);
    viewer_controller_->setCacheSecondes(kCacheSeconds);
    viewer_controller_->set_modal_transition_style(lx::ModalTransitionStyle::CrossDissolve);
    if (tap_in_image_)
        tap_in_image_(viewer_controller_, *tapped);
}

void KXComGridView::removeAllSubviews() {
    for (const auto& thumbnail : array_image_view_)
        thumbnail->remove_from_superview();
}

void KXComGridView::setCacheSecondes(double seconds) {
    for (const auto& thumbnail : array_image_view_)
        thumbnail->setCacheSeconds(seconds);
}

void KXComGridView::startDownload() {
    // Starts a load on all nine thumbnails, including those not in the grid.
    for (const auto& thumbnail : array_image_view_)
        thumbnail->startImageLoad();
}

#include "community/foundation/KXImageProgressView.h"

#include <algorithm>
#include <cmath>

#include "community/foundation/KXComProgressView.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXZoomScrollView.h"
#include "platform/graphics/PictureDecoder.h"
#include "platform/ui/MissingPicture.h"
#include "platform/widgets/PictureDownloads.h"

namespace {

std::shared_ptr<KXZoomScrollView> zoom_page(const lx::View& view) {
    return std::dynamic_pointer_cast<KXZoomScrollView>(view.superview());
}

}  // namespace

KXImageProgressView::KXImageProgressView(lx::Rect frame) : KXComImageView(frame) {
    progress_view_ = lx::View::make<KXComProgressView>(lx::Color::white());
    add_subview(progress_view_);
    centre_marks();
}

void KXImageProgressView::adopt_delegates() {
    KXComImageView::adopt_delegates();
    if (!imageLoaderDelegate.lock())
        imageLoaderDelegate = std::static_pointer_cast<KXImageProgressView>(shared_from_this());
}

void KXImageProgressView::centre_marks() {
    const double w = bounds().width();
    const double h = bounds().height();
    if (thum_image_view_)
        thum_image_view_->set_center(lx::Point{w / 2, h / 2 - kOffset});
    progress_view_->set_center(lx::Point{w / 2, h / 2 + kOffset});
}

bool KXImageProgressView::ifNeedShowThumImage() const {
    return !isCacheImage() && !loadedImage();
}

void KXImageProgressView::setThumImageViewUrl(const std::string& address) {
    if (!ifNeedShowThumImage()) {
        if (thum_image_view_)
            thum_image_view_->set_hidden(true);
        return;
    }
    if (!thum_image_view_) {
        thum_image_view_ =
            KXComImageView::imageViewClassName()(lx::Rect(0, 0, kThumbSide, kThumbSide));
        thum_image_view_->set_hidden(true);
        thum_image_view_->setNeedCutOff(true);
        add_subview(thum_image_view_);
    } else {
        thum_image_view_->set_hidden(false);
    }
    centre_marks();
    thum_image_view_->setImageURL_placeHolderImage(address, thum_image_view_->placeholderImage());
}

void KXImageProgressView::startImageLoad() {
    setFailureText({});
    KXComImageView::startImageLoad();
    centre_marks();
    // An address that cannot load fails at once: no ring turns for it.
    const bool show = ifNeedShowThumImage() && CommunityImageCache::is_loadable(imageURL());
    if (thum_image_view_)
        thum_image_view_->set_hidden(!show);
    progress_view_->setProgress(0);
    progress_view_->set_hidden(!show);
}

void KXImageProgressView::cancelImageLoad() {
    KXComImageView::cancelImageLoad();
    progress_view_->set_hidden(true);
}

void KXImageProgressView::resetSizeWithURLImage(KXComImageView&) {
    if (thum_image_view_)
        thum_image_view_->set_hidden(true);
    auto page = zoom_page(*this);
    if (page && page->zoomScale() > 1)
        return;
    set_content_mode(lx::ContentMode::ScaleAspectFit);
    if (auto parent = superview())
        set_frame(lx::Rect(0, 0, parent->bounds().width(), parent->bounds().height()));
}

void KXImageProgressView::loadForZoom() {
    const lx::ImageRef picture = loadedImage();
    if (!picture)
        return;
    if (imageURL() != zoom_url_)
        zoom_most_ = {};
    const lx::ShownPixels shown = shownPixels();
    if (imageURL() == zoom_url_ && shown == zoom_shown_)
        return;
    // The picture lays out at its whole size; it is shrunk evenly, so its longer side says
    // whether the zoomed page wants more of it.
    const lx::PixelSize whole{static_cast<int>(std::lround(picture->size().width)),
                              static_cast<int>(std::lround(picture->size().height))};
    const lx::PixelSize wanted = lx::PictureDecoder::kept_size(whole, shown);
    const bool across = whole.width >= whole.height;
    if ((across ? wanted.width : wanted.height) <=
        (across ? picture->pixel_width() : picture->pixel_height()))
        return;
    zoom_url_ = imageURL();
    zoom_shown_ = shown;
    startImageLoad();
}

lx::ShownPixels KXImageProgressView::shownPixels() const {
    lx::ShownPixels shown = KXComImageView::shownPixels();
    if (imageURL() != zoom_url_ || zoom_most_.width <= 0 || shown.size.width <= 0 ||
        shown.size.height <= 0)
        return shown;
    // Shrunk evenly, as the picture is.
    const double k = std::min({1.0, static_cast<double>(zoom_most_.width) / shown.size.width,
                               static_cast<double>(zoom_most_.height) / shown.size.height});
    shown.size = {static_cast<int>(shown.size.width * k), static_cast<int>(shown.size.height * k)};
    return shown;
}

void KXImageProgressView::setOnScreen(bool on_screen) {
    on_screen_ = on_screen;
}

void KXImageProgressView::setFailureText(std::string text) {
    if (text == failure_text_)
        return;
    failure_text_ = std::move(text);
    set_needs_display();
}

lx::Rect KXImageProgressView::failureBox() const {
    const lx::Rect area = bounds();
    const double w = std::min(kFailureBoxSize.width, area.width());
    const double h = std::min(kFailureBoxSize.height, area.height());
    return lx::Rect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
}

void KXImageProgressView::draw(lx::Painter& painter) {
    // The page's own box stands for the picture: the base's box, filling the whole page, would
    // say the same again.
    if (failure_text_.empty())
        KXComImageView::draw(painter);
    else
        lx::MissingPicture::draw(painter, failureBox(), failure_text_);
}

void KXImageProgressView::kxcomImageViewLoadedImageSizePercent_imageView(float fraction,
                                                                         KXComImageView&) {
    progress_view_->setProgress(fraction);
}

void KXImageProgressView::kxcomImageViewLoadedImage(KXComImageView& view) {
    progress_view_->set_hidden(true);
    if (thum_image_view_)
        thum_image_view_->set_hidden(true);
    auto page = zoom_page(*this);
    if (page && page->zoomScale() > 1) {
        // A sharper picture for the zoom: the page stays zoomed and scrolled where it is.
        loadForZoom();
        return;
    }
    resetSizeWithURLImage(view);
    if (!page)
        return;
    page->setMaximumZoomScale(KXZoomScrollView::kMaximumZoom);
    page->set_content_offset(lx::Point{});
    page->set_content_size(lx::Size{});
    if (frame().height() > page->bounds().height()) {
        // Zoomed in: the page scrolls over the whole enlarged picture.
        page->set_content_size(frame().size);
        page->set_content_offset(lx::Point{});
    }
}

void KXImageProgressView::kxcomImageViewFailedToLoadImage_error(KXComImageView&,
                                                                const lx::Error& error) {
    // A sharper picture for a zoom that did not come leaves the one shown as it is; one the
    // decode budget has no room for may have room at half the size.
    if (loadedImage() && imageURL() == zoom_url_) {
        if (error.domain == lx::PictureDownloads::error_domain &&
            error.code == lx::PictureDownloads::TooLargeCode) {
            zoom_most_ = {zoom_shown_.size.width / 2, zoom_shown_.size.height / 2};
            loadForZoom();
        }
        return;
    }
    if (auto page = zoom_page(*this))
        page->setMaximumZoomScale(1);
    progress_view_->set_hidden(true);
    if (thum_image_view_)
        thum_image_view_->set_hidden(true);
    // A picture that came but was refused says why: the network worked.
    const bool refused = error.domain == lx::PictureDownloads::error_domain;
    // The box is the page's lasting word; the toast, from the page on screen only, comes and goes.
    setFailureText(refused ? error.message : lx::PictureDownloads::kFailedText);
    if (!on_screen_)
        return;
    if (refused)
        KXComShowToast::fetchFailWithNoticeMessage(error.message);
    else
        KXComShowToast::showFetchResultTipWithError(error);
}

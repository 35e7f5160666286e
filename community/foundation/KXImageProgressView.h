#pragma once

#include <memory>
#include <string>

#include "community/foundation/KXComImageView.h"
#include "platform/graphics/ShownPixels.h"

class KXComProgressView;

// The picture of one page of the full-screen viewer. While the large picture loads it shows
// the small one as an 80-point thumbnail above a progress ring; when the picture arrives it
// fits it to the page and lets the page zoom up to 5; a failed load leaves the page unzoomable
// and says why on the page, for as long as the page shows it: a box in the middle of the page
// (lx::MissingPicture, as every view of a picture that will not come draws it), the thumbnail
// and the ring taken away. The page on screen also toasts the error as it fails. Its own loader
// delegate. Main thread only.
class KXImageProgressView : public KXComImageView, public KXComImageViewDelegate {
public:
    static constexpr double kThumbSide = 80;
    static constexpr double kOffset = 40;
    // Wide enough for the longest reason at MissingPicture's own text size.
    static constexpr lx::Size kFailureBoxSize{200, 150};

    explicit KXImageProgressView(lx::Rect frame = {});

    const char* class_name() const override { return "KXImageProgressView"; }

    // Shows the small picture's address in the thumbnail while the large one is not cached.
    void setThumImageViewUrl(const std::string& address);
    void startImageLoad() override;
    void cancelImageLoad() override;
    // The large picture is not cached and no picture shows yet.
    bool ifNeedShowThumImage() const;
    // Fits the picture to the page, unless the page is zoomed in.
    void resetSizeWithURLImage(KXComImageView& image_view);
    // The picture keeps what the page shows fitted; a page zoomed past what its picture keeps
    // loads it again, sharper, for its zoomed size. What shows stays until the sharper one comes,
    // and the page stays zoomed where it is. A size the decode budget has no room for is asked
    // again at half, while that is still sharper than what shows.
    void loadForZoom();

    // Whether the page is the one the player sees (a page on its own is): only that one toasts
    // why its picture failed. The viewer loads the pages beside it too, and loads a page again
    // when it is paged to, so a failure off screen is toasted there and then.
    void setOnScreen(bool on_screen);

    // Why the picture failed, while the page says so (PictureDownloads::text); empty otherwise.
    const std::string& failureText() const { return failure_text_; }
    // Where the page says it: a box of kFailureBoxSize in the middle of the view, narrower on a
    // narrow one.
    lx::Rect failureBox() const;

    std::string visible_text() const override { return failure_text_; }
    void draw(lx::Painter& painter) override;

    const std::shared_ptr<KXComImageView>& thumImageView() const { return thum_image_view_; }
    const std::shared_ptr<KXComProgressView>& progressView() const { return progress_view_; }

    void kxcomImageViewLoadedImageSizePercent_imageView(float fraction, KXComImageView&) override;
    void kxcomImageViewLoadedImage(KXComImageView&) override;
    void kxcomImageViewFailedToLoadImage_error(KXComImageView&, const lx::Error& error) override;

protected:
    void adopt_delegates() override;
    // Within the bound a refused zoom left on the address.
    lx::ShownPixels shownPixels() const override;

private:
    void centre_marks();
    // Says the text on the page, or nothing (empty).
    void setFailureText(std::string text);

    // The address and size last loaded again for a zoom, asked once each.
    std::string zoom_url_;
    lx::ShownPixels zoom_shown_;
    // The most zoom_url_'s sharper copies may ask: half of a size refused as too large for the
    // decode budget. Zero while none was.
    lx::PixelSize zoom_most_{};
    std::shared_ptr<KXComImageView> thum_image_view_;
    std::shared_ptr<KXComProgressView> progress_view_;
    std::string failure_text_;
    bool on_screen_ = true;
};

#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/ui/ImageView.h"
#include "platform/widgets/PictureFailures.h"
#include "services/community/CommunityImageCache.h"

class CommunityRemoteImageView;

// What a remote image view reports, on the main thread. Every operation is optional.
class CommunityRemoteImageViewDelegate {
public:
    virtual ~CommunityRemoteImageViewDelegate() = default;
    // The fraction loaded, from 0 rising to 1.
    virtual void imageViewLoadedImageSizePercent_imageView(float, CommunityRemoteImageView&) {}
    virtual void imageViewLoadedImage(CommunityRemoteImageView&) {}
    virtual void imageViewFailedToLoadImage_error(CommunityRemoteImageView&, const lx::Error&) {}
};

// An image view for one remote picture, through CommunityImageCache, decoded for the view's
// size when the load starts (the screen's for a view with no size yet). A picture in memory
// shows at once; otherwise the placeholder shows and, with autoStart, the load starts. Results of
// an earlier address are ignored, so a reused cell never shows another row's picture. A view
// taken out of its window (a cell scrolled into the reuse pool, a screen under a pushed one, a
// tab switched away) keeps its load as hidden: its download is held with what came while
// something on screen wants the link, and goes on, never asked again from its first byte. A picture
// that did not come looks so: the view draws an lx::MissingPicture box saying why in place of the
// placeholder (too large for it, or no picture: lx::PictureDownloads; 图片加载失败 for any other
// failure); a load of the picture shown again (a sharper copy for a zoomed page) that does not
// come leaves it shown. A failure of the link or of the server is remembered by the view, or the
// views of its list (lx::PictureFailures): their passes over the address fail at once without
// asking, until the memory is cleared; a view made anew asks. Main thread.
class CommunityRemoteImageView : public lx::ImageView {
public:
    static constexpr double defaultCacheSeconds = 604800;

    explicit CommunityRemoteImageView(lx::Rect frame = {});
    ~CommunityRemoteImageView() override;

    const char* class_name() const override { return "CommunityRemoteImageView"; }

    const std::string& imageURL() const { return url_; }
    void setImageURL(const std::string& url);
    const lx::ImageRef& placeholderImage() const { return placeholder_; }
    // Shown while no picture of the address is.
    void setPlaceholderImage(lx::ImageRef placeholder);

    bool autoStart() const { return auto_start_; }
    void setAutoStart(bool auto_start) { auto_start_ = auto_start; }
    double cacheSeconds() const { return cache_seconds_; }
    void setCacheSeconds(double seconds) { cache_seconds_ = seconds; }
    // Crops the picture to fill the view instead of fitting it whole.
    bool needCutOff() const { return need_cut_off_; }
    void setNeedCutOff(bool cut_off);

    // In memory, or on disk and younger than cacheSeconds; no address is never cached.
    bool isCacheImage() const;
    // Loads the address; a cached picture reports "loaded" on the next main-queue turn, and an
    // address that cannot be loaded fails with URL-domain -1000 without any request.
    void startImageLoad();
    // Drops this view's interest in the load; the picture shown stays.
    void cancelImageLoad();
    // Shares what the view remembers of addresses that failed it with the other views of its
    // list, whose cells take one another's rows as the list is drawn again.
    void setFailures(std::shared_ptr<lx::PictureFailures> failures);
    const std::shared_ptr<lx::PictureFailures>& failures() const { return failures_; }
    // Gives every such view under `root` (a list's cell) the list's memory.
    static void shareFailures(lx::View& root, const std::shared_ptr<lx::PictureFailures>& failures);

    // Why the address's picture did not come, while its box shows in its place; empty
    // otherwise.
    const std::string& missingText() const { return missing_text_; }

    std::string visible_text() const override { return missing_text_; }
    void draw(lx::Painter& painter) override;

    std::weak_ptr<CommunityRemoteImageViewDelegate> delegate;

protected:
    void did_move_to_window() override;
    // What a load asks of the picture: the pixels the view covers on the device, and how it
    // shows its picture: cropped when it cuts it off, fitted within it as an aspect-fit view (a
    // page of the picture viewer).
    virtual lx::ShownPixels shownPixels() const;

private:
    void loaded(uint64_t generation, lx::ImageRef image, std::optional<lx::Error> error);
    void progressed(uint64_t generation, double fraction);
    // Shows the box of a picture that will not come, saying `text`, or takes it away (empty).
    void showMissing(std::string text);
    // Shows the box saying `text` in place of any picture.
    void showFailed(std::string text);
    // Shows why the picture of this address did not come (`error`, from the load), and has the
    // view's list remember a failed download.
    void showNotCome(const std::optional<lx::Error>& error);
    std::string url_;
    lx::ImageRef placeholder_;
    bool auto_start_ = true;
    double cache_seconds_ = defaultCacheSeconds;
    bool need_cut_off_ = false;
    bool shows_picture_ = false;
    std::string missing_text_;
    uint64_t generation_ = 0;
    CommunityImageCache::Ticket ticket_ = 0;
    std::shared_ptr<lx::PictureFailures> failures_ = std::make_shared<lx::PictureFailures>();
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "community/foundation/KXComImageViewDelegate.h"
#include "services/community/CommunityRemoteImageView.h"

// The image view of every remote community picture (avatars, medals, post and album pictures).
// It loads only when asked: an address that is not cached shows the placeholder and starts its
// load. Progress, success and failure go to `imageLoaderDelegate`, then to the matching block.
// Main thread only.
class KXComImageView : public CommunityRemoteImageView, public CommunityRemoteImageViewDelegate {
public:
    // Makes a community image view of a frame: the class the community cells instantiate.
    using ImageViewClass = std::function<std::shared_ptr<KXComImageView>(lx::Rect frame)>;

    explicit KXComImageView(lx::Rect frame = {});

    const char* class_name() const override { return "KXComImageView"; }

    // The registered class, or KXComImageView itself when none was registered.
    static ImageViewClass imageViewClassName();
    static void registerImageViewClass(ImageViewClass image_view_class);

    // The avatar placeholder: "male" for any non-zero gender, "female" for 0 (nothing when the
    // picture is missing).
    static lx::ImageRef placeHolderImageGender(int gender);

    // No address: only the placeholder is set. An address that does not form a URL clears the
    // view's address, shows the placeholder and reports the failure (URL domain, -1000) on the
    // next turn without any request. Otherwise a picture not in memory loads, behind the
    // placeholder unless it is on disk.
    void setImageURL_placeHolderImage(const std::optional<std::string>& address,
                                      lx::ImageRef placeholder);

    virtual void startImageLoad();
    virtual void cancelImageLoad();

    // The loaded picture, or nothing while the placeholder (or no image) shows.
    lx::ImageRef loadedImage() const;

    std::weak_ptr<KXComImageViewDelegate> imageLoaderDelegate;
    std::function<void(KXComImageView&, float)> loadedImageSizePercentBlock;
    std::function<void(KXComImageView&)> loadedImageBlock;
    std::function<void(KXComImageView&, const lx::Error&)> loadImageFailedBlock;

    // CommunityRemoteImageViewDelegate: passed on to the delegate, then to the blocks.
    void imageViewLoadedImageSizePercent_imageView(float fraction,
                                                   CommunityRemoteImageView&) override;
    void imageViewLoadedImage(CommunityRemoteImageView&) override;
    void imageViewFailedToLoadImage_error(CommunityRemoteImageView&,
                                          const lx::Error& error) override;

protected:
    // The view hears its own loader; it can only hand itself out once it is owned.
    virtual void adopt_delegates();
};

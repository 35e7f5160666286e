/*
 * Shared helpers for rows of medal pictures. createMedalViews makes the hidden views once.
 * requestIMGForMedalViews points them at a user's medal icons each time the row shows a user.
 * computeMedalViewSize sizes a view from its loaded picture. The owner keeps the views and uses
 * the returned count to lay them out.
 */
#include "community/users/KXComMedalImageView.h"

#include <algorithm>

#include "services/community/CommunityUser.h"

KXComMedalImageView::Views KXComMedalImageView::createMedalViews(lx::View& owner) {
    Views views;
    for (int i = 0; i < maxMedalCount(); ++i) {
        auto view =
            lx::View::make<KXComMedalImageView>(lx::Rect(0, 0, defaultWidth(), defaultHeight()));
        // The tag is the view's index in the returned list.
        view->set_tag(i);
        view->set_content_mode(lx::ContentMode::ScaleAspectFit);
        view->set_hidden(true);
        owner.add_subview(view);
        views.push_back(std::move(view));
    }
    return views;
}

int KXComMedalImageView::requestIMGForMedalViews(
    const Views& views,
    const CommunityUser& user,
    const std::weak_ptr<KXComImageViewDelegate>& listener) {
    if (user.medal_list.empty()) {
        clearRequestForMedalViews(views);
        return 0;
    }
    // The count is the smallest of the medals, maxMedalCount and the views: 3 medals and 1 view
    // give 1.
    const int count = std::min({static_cast<int>(user.medal_list.size()), maxMedalCount(),
                                static_cast<int>(views.size())});
    for (int i = 0; i < count; ++i) {
        const auto& view = views[static_cast<std::size_t>(i)];
        const std::string& address = user.medal_list[static_cast<std::size_t>(i)].icon_url;
        view->set_hidden(address.empty());
        if (address.empty())
            continue;
        view->imageLoaderDelegate.reset();
        view->setAutoStart(true);
        view->setImageURL_placeHolderImage(address, nullptr);
        view->imageLoaderDelegate = listener;
    }
    // Views past count are hidden, so a row reused from a user with more medals shows none of
    // theirs.
    for (std::size_t i = static_cast<std::size_t>(count); i < views.size(); ++i)
        views[i]->set_hidden(true);
    return count;
}

void KXComMedalImageView::clearRequestForMedalViews(const Views& views) {
    for (const auto& view : views) {
        view->set_hidden(true);
        view->imageLoaderDelegate.reset();
    }
}

lx::Size KXComMedalImageView::computeMedalViewSize(CommunityRemoteImageView* view,
                                                   double limit_height,
                                                   double limit_width) {
    if (!view)
        return {0, 0};
    double width = defaultWidth();
    double height = defaultHeight();
    const lx::ImageRef& image = view->image();
    if (image && image != view->placeholderImage()) {
        const lx::Size size = image->size();
        // A 12-high picture keeps 12, while a 40-high one becomes min(40, limit_height).
        height = size.height <= defaultHeight() ? size.height : std::min(size.height, limit_height);
        width = size.width;
        if (size.width > defaultWidth() && size.height > 0) {
            // The width scales with the height. A 60x40 picture with limit_height 20 gets a width
            // of 30, unless 30 reaches limit_width, in which case it falls back to 16.
            width = size.width * height / size.height;
            if (width >= limit_width)
                width = defaultWidth();
        }
    }
    view->set_bounds(lx::Rect(0, 0, width, height));
    return {width, height};
}

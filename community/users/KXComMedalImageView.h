#pragma once

#include <memory>
#include <vector>

#include "community/foundation/KXComImageView.h"

class CommunityUser;
class KXComImageViewDelegate;
namespace lx {
class View;
}

// One medal picture beside a user's name. The operations below are shared by every medal row
// (the profile header, the user info bar): each owner keeps its views and its count and lays the
// row out its own way. Main thread only.
class KXComMedalImageView : public KXComImageView {
public:
    using KXComImageView::KXComImageView;
    const char* class_name() const override { return "KXComMedalImageView"; }

    using Views = std::vector<std::shared_ptr<KXComMedalImageView>>;

    static constexpr double defaultWidth() { return 16; }
    static constexpr double defaultHeight() { return 16; }
    static constexpr int maxMedalCount() { return 1; }
    static constexpr double spaceBetweenMedalViews() { return 5; }

    // maxMedalCount views of the default size, hidden, added to `owner`.
    static Views createMedalViews(lx::View& owner);
    // Shows the user's first medals and loads their pictures, reporting each load to
    // `listener`; answers how many views are in use. A user without medals hides every view
    // (a reused row must not keep the previous user's medal) and answers 0. A medal without a
    // picture address leaves its view hidden.
    static int requestIMGForMedalViews(const Views& views,
                                       const CommunityUser& user,
                                       const std::weak_ptr<KXComImageViewDelegate>& listener);
    // Hides every view and stops listening to their loads.
    static void clearRequestForMedalViews(const Views& views);
    // Sizes a view by its picture and sets its bounds: the default size before the picture
    // has loaded; a picture up to the default height keeps its height, a taller one comes down
    // to `limit_height`; a wide one keeps its aspect, or the default width when that would
    // reach `limit_width`.
    static lx::Size computeMedalViewSize(CommunityRemoteImageView* view,
                                         double limit_height,
                                         double limit_width);
};

#pragma once

#include <memory>
#include <vector>

#include "community/users/KXComMedalImageView.h"
#include "platform/graphics/Geometry.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunityUser.h"

namespace lx {
class Label;
class View;
}  // namespace lx

// An author's medals beside the name label of a post's cell: at most maxMedalCount remote
// pictures right after the name, which narrows to leave them room. The post row and the HTML
// post body cell share it. Main thread.
class KXComMedalRow {
public:
    static constexpr double defaultWidth = KXComMedalImageView::defaultWidth();
    static constexpr double defaultHeight = KXComMedalImageView::defaultHeight();
    static constexpr int maxMedalCount = KXComMedalImageView::maxMedalCount();
    static constexpr double spaceBetweenMedalViews = KXComMedalImageView::spaceBetweenMedalViews();

    // Adds the medal views, hidden, to the view that holds the name label.
    explicit KXComMedalRow(lx::View& parent);

    // Hides every medal and forgets its loader: a reused cell forgets the previous author's
    // medals, so the name gets its full room.
    void clear();
    // Shows the author's medals and loads their pictures; `listener` hears each one loaded
    // (and lays the row out again). A medal without a picture address stays hidden.
    void request(const CommunityUser& author,
                 const std::weak_ptr<CommunityRemoteImageViewDelegate>& listener);
    // Narrows the name to its text within `name_room` less the medals and 10 points, and
    // places the medals after it on its line. `content_width` bounds a medal's width.
    void layout(lx::Label& name, double name_room, double content_width);

    // A medal view's size for its picture (KXComMedalImageView::computeMedalViewSize).
    static lx::Size computeMedalViewSize(CommunityRemoteImageView* view,
                                         double name_height,
                                         double content_width);

    int curMedalCount() const { return curMedalCount_; }
    const std::vector<std::shared_ptr<CommunityRemoteImageView>>& medalViewArray() const {
        return medalViewArray_;
    }

private:
    int curMedalCount_ = 0;
    std::vector<std::shared_ptr<CommunityRemoteImageView>> medalViewArray_;
};

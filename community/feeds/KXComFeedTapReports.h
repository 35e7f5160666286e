#pragma once

#include <memory>
#include <string>

#include "community/feeds/KXComClickActionDelegate.h"

namespace lx {
class View;
}

// The taps of a post's cell that mean something in the post, reported to the cell's
// KXComClickActionDelegate with the cell as sender: a mention, a topic, a link, the author,
// the post or the post it forwards. The post row and the HTML post body cell share them. Made
// for one tap; nothing is reported without a delegate. Main thread.
class KXComFeedTapReports {
public:
    KXComFeedTapReports(lx::View& cell,
                        std::shared_ptr<KXComClickActionDelegate> target,
                        std::shared_ptr<CommunityFeed> feed);

    void clickInUrl(const std::string& url) const;
    // "@name": the first mentioned user of that name, else the forwarded post's author of it.
    void clickInUserWithUserNameString(const std::string& mention) const;
    // "#name#": the first of the post's topics of that name.
    void clickInTopicWithTopicNameString(const std::string& mention) const;
    void turnToUserCenterWithUser(const std::shared_ptr<CommunityUser>& user) const;
    void goToFeedDetailView() const;
    // Only a forwarded post that is neither deleted nor removed opens.
    void goToForwardDetailView() const;
    // The forwarded post when there is one, else the post.
    void tapOnImageGridView() const;

private:
    lx::View& cell_;
    std::shared_ptr<KXComClickActionDelegate> target_;
    std::shared_ptr<CommunityFeed> feed_;
};

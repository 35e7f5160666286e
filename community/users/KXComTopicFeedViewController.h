#pragma once

#include <memory>

#include "community/foundation/KXComViewController.h"

class CommunityTopic;
class KXComButton;
class KXComHorizonCollectionCell;
class KXComHorizonCollectionView;
struct KXComHorizonCollectionViewDelegate;
namespace lx {
struct IndexPath;
}

// One topic's page: "#name#" as the title, a follow button in the bar and five pages chosen
// from a tab strip: the latest posts under the topic's pinned ones, the posts by last reply,
// the recommended posts, the hot posts and the active users. The strip and the pages are made
// on the first appearance; each page loads when it is first shown. Main thread only.
class KXComTopicFeedViewController : public KXComViewController {
public:
    enum Tab { LatestTab = 0, LastReplyTab, RecommendedTab, HotTab, ActiveUsersTab, TabCount };
    static constexpr int pageSize = 20;
    static constexpr double stripHeight = 49;
    // The pages start 5 points below the strip.
    static constexpr double pagesTop = stripHeight + 5;

    explicit KXComTopicFeedViewController(std::shared_ptr<CommunityTopic> topic);
    const char* class_name() const override { return "KXComTopicFeedViewController"; }

    const std::shared_ptr<CommunityTopic>& topic() const { return topic_; }
    const std::shared_ptr<KXComHorizonCollectionView>& menuControlView() const {
        return menu_view_;
    }
    const std::shared_ptr<KXComButton>& followButton() const { return follow_button_; }

    // Follows the topic when it is not followed, else unfollows it, after the login gate; the
    // button then shows the topic's state, whatever the reply.
    void followTopic();
    void transitionSubViewControllers();

    void horizonCollectionView_reloadCell_atIndexPath(KXComHorizonCollectionView& strip,
                                                      KXComHorizonCollectionCell& cell,
                                                      const lx::IndexPath& path);

protected:
    void view_did_load() override;
    void view_did_appear(bool animated) override;

private:
    std::weak_ptr<KXComTopicFeedViewController> weak_self();
    void creatNavigationItemList();
    void createMenuControlView();
    void creatChildViewControllers();

    std::shared_ptr<CommunityTopic> topic_;
    std::shared_ptr<KXComHorizonCollectionView> menu_view_;
    std::shared_ptr<KXComHorizonCollectionViewDelegate> menu_delegate_;
    std::shared_ptr<KXComButton> follow_button_;
};

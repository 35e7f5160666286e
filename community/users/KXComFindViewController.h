#pragma once

#include <memory>

#include "community/users/KXComDiscoverViewController.h"

// The discover screen as the community home shows it: every row opens its screen, pushed onto
// the screen's navigation controller. Main thread only.
class KXComFindViewController : public KXComDiscoverViewController {
public:
    KXComFindViewController() = default;
    const char* class_name() const override { return "KXComFindViewController"; }

    void tranToUsersNotice() override;
    void tranToUsersFavourites() override;
    void tranToCircleFriends() override;
    void tranToFollowedTopic() override;
    void tranToAlbum() override;
    void tranToNearby() override;
    void tranToNearbyUsers() override;
    void tranToRealTimeFeeds() override;
    void tranToRecommendUsers() override;
    void tranToRecommendTopics() override;
    void tranToUserCenter() override;

private:
    void push(const std::shared_ptr<lx::ViewController>& screen);
};

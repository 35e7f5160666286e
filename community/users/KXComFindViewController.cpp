#include "community/users/KXComFindViewController.h"

#include "community/feeds/KXComFavouratesViewController.h"
#include "community/feeds/KXComFeedTableViewController.h"
#include "community/feeds/KXComNearbyFeedViewController.h"
#include "community/foundation/KXComResources.h"
#include "community/messages/KXComNoticeSystemViewController.h"
#include "community/users/KXComPhotoAlbumViewController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "community/users/KXComUserNearbyViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/ui/NavigationController.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"

namespace {

constexpr int kFindListPageSize = 20;

}  // namespace

void KXComFindViewController::push(const std::shared_ptr<lx::ViewController>& screen) {
    if (auto navigation = navigation_controller())
        navigation->push(screen, true);
}

void KXComFindViewController::tranToUsersNotice() {
    push(lx::ViewController::make<KXComNoticeSystemViewController>());
}

void KXComFindViewController::tranToUsersFavourites() {
    auto list = lx::ViewController::make<KXComFavouratesViewController>(
        std::make_shared<FavouriteFeedsListRequest>());
    list->set_title(KXComResources::string("kx_com_user_collection", "我的收藏"));
    push(list);
}

void KXComFindViewController::tranToCircleFriends() {
    auto list = lx::ViewController::make<KXComFeedTableViewController>(
        std::make_shared<FriendFeedsListRequest>(kFindListPageSize));
    list->set_title(KXComResources::string("kx_com_friend", "好友圈"));
    push(list);
}

void KXComFindViewController::tranToFollowedTopic() {
    auto list = lx::ViewController::make<KXComTopicsTableViewController>();
    list->fetchRequest = std::make_shared<FollowedTopicsListRequest>(
        CommunitySession::shareInstance().uid(), kFindListPageSize);
    list->set_title(KXComResources::string("follow_topics", "关注话题"));
    push(list);
}

void KXComFindViewController::tranToAlbum() {
    auto album = lx::ViewController::make<KXComPhotoAlbumViewController>();
    album->user = CommunitySession::shareInstance().loginUser();
    push(album);
}

void KXComFindViewController::tranToNearby() {
    auto list = lx::ViewController::make<KXComNearbyFeedViewController>();
    list->isLoadLoacalData = false;
    list->set_title(KXComResources::string("kx_com_nearbyRecommend", "附近内容"));
    push(list);
}

void KXComFindViewController::tranToNearbyUsers() {
    auto list = lx::ViewController::make<KXComUserNearbyViewController>();
    list->set_title(KXComResources::string("kx_nearbyuser", "附近用户"));
    list->callbackBlock = &KXComUserCenterViewController::pushFromUserList;
    push(list);
}

void KXComFindViewController::tranToRealTimeFeeds() {
    auto list = lx::ViewController::make<KXComFeedTableViewController>(
        std::make_shared<NewFeedsListRequest>(kFindListPageSize));
    list->isLoadLoacalData = false;
    list->set_title(KXComResources::string("kx_com_newcontent", "实时内容"));
    push(list);
}

void KXComFindViewController::tranToRecommendUsers() {
    auto list = lx::ViewController::make<KXComUserTableViewController>();
    list->fetchRequest = std::make_shared<RecommendedUsersListRequest>(kFindListPageSize);
    list->set_title(KXComResources::string("user_recommend", "用户推荐"));
    list->callbackBlock = &KXComUserCenterViewController::pushFromUserList;
    push(list);
}

void KXComFindViewController::tranToRecommendTopics() {
    auto list = lx::ViewController::make<KXComTopicsTableViewController>();
    list->fetchRequest = std::make_shared<RecommendedTopicsListRequest>(kFindListPageSize);
    list->set_title(KXComResources::string("kx_com_user_topic_recommend", "推荐话题"));
    push(list);
}

void KXComFindViewController::tranToUserCenter() {
    if (auto user = CommunitySession::shareInstance().loginUser())
        push(lx::ViewController::make<KXComUserCenterViewController>(user));
}

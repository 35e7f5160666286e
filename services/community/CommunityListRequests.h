/*
 * Maps each list kind onto the base request. A constructor fixes the wire name, the store kind its
 * records merge as, the page size and a JSON params object built from its arguments. Most classes
 * pass only these; a few also keep arguments as const members, and TopicSearchListRequest alone
 * changes a param afterwards, through resetParam. Params go into the cache key, so two requests of
 * one kind with equal arguments and count share a stored first page for the same viewer.
 */
#pragma once

// Every list kind of the community client. Each is a thin CommunityListRequest made with the
// arguments its callers give, in their order; the backend lists by the kind's name. Openers
// tell kinds apart by type, so each stays a class of its own.

#include <optional>

#include "services/community/CommunityListRequest.h"
#include "services/community/CommunityLocation.h"

using CommunityItemKind = CommunityStore::Kind;

namespace community_detail {

// Coordinates go as a nested object with latitude and longitude; each location kind sends it under
// "location".
inline nlohmann::json location_param(const CommunityCoordinate& location) {
    return {{"latitude", location.latitude}, {"longitude", location.longitude}};
}

}  // namespace community_detail

// Posts of a topic. Order 0: newest first; 1: last reply first. `reversed` is carried only:
// every order lists newest first.
class TopicFeedsListRequest : public CommunityListRequest {
public:
    // Only topic_id and order go into params, so reversed reaches neither the backend nor the
    // cache key: two requests that differ only in it share a stored page.
    TopicFeedsListRequest(std::string topicId, int count, int orderType, bool reversed)
        : CommunityListRequest("TopicFeeds",
                               CommunityItemKind::Feed,
                               count,
                               {{"topic_id", topicId}, {"order", orderType}}),
          topicId(std::move(topicId)),
          orderType(orderType),
          reversed(reversed) {}
    const std::string topicId;
    const int orderType;
    const bool reversed;
};

class TopicTopFeedsListRequest : public CommunityListRequest {
public:
    // Count comes first and the topic second here, the reverse of the other topic lists.
    TopicTopFeedsListRequest(int count, const std::string& topicId)
        : CommunityListRequest("TopicTopFeeds",
                               CommunityItemKind::Feed,
                               count,
                               {{"topic_id", topicId}}) {}
};

class TopicRecommendedFeedsListRequest : public CommunityListRequest {
public:
    // Topic first, then count; the records merge as feeds.
    TopicRecommendedFeedsListRequest(const std::string& topicId, int count)
        : CommunityListRequest("TopicRecommendedFeeds",
                               CommunityItemKind::Feed,
                               count,
                               {{"topic_id", topicId}}) {}
};

class TopicHotFeedsListRequest : public CommunityListRequest {
public:
    // days is sent as given; no range is checked here.
    TopicHotFeedsListRequest(const std::string& topicId, int count, int days)
        : CommunityListRequest("TopicHotFeeds",
                               CommunityItemKind::Feed,
                               count,
                               {{"topic_id", topicId}, {"days", days}}) {}
};

class HotFeedsListRequest : public CommunityListRequest {
public:
    // Count first, then days: HotFeedsListRequest(20, 7) sends {"days": 7} with pages of 20.
    HotFeedsListRequest(int count, int days)
        : CommunityListRequest("HotFeeds", CommunityItemKind::Feed, count, {{"days", days}}) {}
};

class TopFeedsListRequest : public CommunityListRequest {
public:
    // No arguments of its own: params is an empty object, so its stored page is told apart only by
    // count and viewer.
    explicit TopFeedsListRequest(int count)
        : CommunityListRequest("TopFeeds",
                               CommunityItemKind::Feed,
                               count,
                               nlohmann::json::object()) {}
};

class RecommendedFeedsListRequest : public CommunityListRequest {
public:
    // Empty params like TopFeedsListRequest; only the kind name differs on the wire.
    explicit RecommendedFeedsListRequest(int count)
        : CommunityListRequest("RecommendedFeeds",
                               CommunityItemKind::Feed,
                               count,
                               nlohmann::json::object()) {}
};

class NewFeedsListRequest : public CommunityListRequest {
public:
    // Empty params; the kind name alone selects the list.
    explicit NewFeedsListRequest(int count)
        : CommunityListRequest("NewFeeds",
                               CommunityItemKind::Feed,
                               count,
                               nlohmann::json::object()) {}
};

// Needs a login: own posts, followed users' and followed topics'.
class FollowedFeedsListRequest : public CommunityListRequest {
public:
    // The viewer part of the cache key keeps each logged-in user's stored page apart from a
    // visitor's.
    explicit FollowedFeedsListRequest(int count)
        : CommunityListRequest("FollowedFeeds",
                               CommunityItemKind::Feed,
                               count,
                               nlohmann::json::object()) {}
};

// Needs a login: own posts and mutual followers'.
class FriendFeedsListRequest : public CommunityListRequest {
public:
    // Empty params; the list follows the logged-in user.
    explicit FriendFeedsListRequest(int count)
        : CommunityListRequest("FriendFeeds",
                               CommunityItemKind::Feed,
                               count,
                               nlohmann::json::object()) {}
};

class UserFeedsListRequest : public CommunityListRequest {
public:
    // type defaults to 0; the uid goes into params and is also kept as fuid.
    UserFeedsListRequest(std::string uid, int count, int type = 0)
        : CommunityListRequest("UserFeeds",
                               CommunityItemKind::Feed,
                               count,
                               {{"uid", uid}, {"type", type}}),
          fuid(std::move(uid)) {}
    const std::string fuid;
};

// Posts holding every space-separated keyword.
class FeedSearchListRequest : public CommunityListRequest {
public:
    // The keywords go as one unsplit string.
    FeedSearchListRequest(const std::string& keywords, int count)
        : CommunityListRequest("FeedSearch",
                               CommunityItemKind::Feed,
                               count,
                               {{"keywords", keywords}}) {}
};

class NearbyFeedsListRequest : public CommunityListRequest {
public:
    // The location goes nested under "location" through location_param.
    NearbyFeedsListRequest(const CommunityCoordinate& location, int count)
        : CommunityListRequest("NearbyFeeds",
                               CommunityItemKind::Feed,
                               count,
                               {{"location", community_detail::location_param(location)}}) {}
};

// Needs a login.
class FavouriteFeedsListRequest : public CommunityListRequest {
public:
    // The only feed list whose page size defaults, to 20.
    explicit FavouriteFeedsListRequest(int count = 20)
        : CommunityListRequest("FavouriteFeeds",
                               CommunityItemKind::Feed,
                               count,
                               nlohmann::json::object()) {}
};

// Needs a login; page 1 marks mentions read.
class MentionFeedsListRequest : public CommunityListRequest {
public:
    // A next-page fetch sent before any accepted reply goes out as page 1 too.
    explicit MentionFeedsListRequest(int count)
        : CommunityListRequest("MentionFeeds",
                               CommunityItemKind::Feed,
                               count,
                               nlohmann::json::object()) {}
};

// One post (20002 when there is none); a deleted one comes back with its status.
class OneFeedRequest : public CommunityListRequest {
public:
    // A count of 1 keeps at most one record per reply, whatever the server sends; viewExtra is
    // kept on the object but not sent.
    OneFeedRequest(const std::string& feedId, const nlohmann::json& viewExtra)
        : CommunityListRequest("OneFeed", CommunityItemKind::Feed, 1, {{"feed_id", feedId}}),
          viewExtra(viewExtra) {}
    const nlohmann::json viewExtra;
};

class UserProfileRequest : public CommunityListRequest {
public:
    // A profile is a one-item User list; source_uid is sent beside the uid.
    UserProfileRequest(const std::string& uid, const std::string& sourceUid)
        : CommunityListRequest("UserProfile",
                               CommunityItemKind::User,
                               1,
                               {{"uid", uid}, {"source_uid", sourceUid}}) {}
};

class FollowingsListRequest : public CommunityListRequest {
public:
    // Same shape as FansListRequest; only the kind name differs.
    FollowingsListRequest(const std::string& uid, int count)
        : CommunityListRequest("Followings", CommunityItemKind::User, count, {{"uid", uid}}) {}
};

class FansListRequest : public CommunityListRequest {
public:
    // The uid whose followers are listed goes in params.
    FansListRequest(const std::string& uid, int count)
        : CommunityListRequest("Fans", CommunityItemKind::User, count, {{"uid", uid}}) {}
};

class RecommendedUsersListRequest : public CommunityListRequest {
public:
    // Empty params; records merge as users.
    explicit RecommendedUsersListRequest(int count)
        : CommunityListRequest("RecommendedUsers",
                               CommunityItemKind::User,
                               count,
                               nlohmann::json::object()) {}
};

class TopicActiveUsersListRequest : public CommunityListRequest {
public:
    // Topic first, then count.
    TopicActiveUsersListRequest(const std::string& topicId, int count)
        : CommunityListRequest("TopicActiveUsers",
                               CommunityItemKind::User,
                               count,
                               {{"topic_id", topicId}}) {}
};

class UserSearchListRequest : public CommunityListRequest {
public:
    // The keywords go as one string, as in FeedSearchListRequest, but the records merge as users.
    UserSearchListRequest(const std::string& keywords, int count)
        : CommunityListRequest("UserSearch",
                               CommunityItemKind::User,
                               count,
                               {{"keywords", keywords}}) {}
};

// Records a logged-in requester's position as it lists.
class NearbyUsersListRequest : public CommunityListRequest {
public:
    // Sends the location nested like NearbyFeedsListRequest.
    NearbyUsersListRequest(const CommunityCoordinate& location, int count)
        : CommunityListRequest("NearbyUsers",
                               CommunityItemKind::User,
                               count,
                               {{"location", community_detail::location_param(location)}}) {}
};

class AllTopicsListRequest : public CommunityListRequest {
public:
    // Empty params; records merge as topics.
    explicit AllTopicsListRequest(int count)
        : CommunityListRequest("AllTopics",
                               CommunityItemKind::Topic,
                               count,
                               nlohmann::json::object()) {}
};

class RecommendedTopicsListRequest : public CommunityListRequest {
public:
    // Empty params; records merge as topics.
    explicit RecommendedTopicsListRequest(int count)
        : CommunityListRequest("RecommendedTopics",
                               CommunityItemKind::Topic,
                               count,
                               nlohmann::json::object()) {}
};

class FollowedTopicsListRequest : public CommunityListRequest {
public:
    // The uid is sent and kept as a member as well.
    FollowedTopicsListRequest(const std::string& uid, int count)
        : CommunityListRequest("FollowedTopics", CommunityItemKind::Topic, count, {{"uid", uid}}),
          uid(uid) {}
    const std::string uid;
};

// Topics whose name or description holds the keywords; "" lists nothing.
class TopicSearchListRequest : public CommunityListRequest {
public:
    // Starts with empty keywords and a fixed page of 20, so it lists nothing until setKeywords is
    // called.
    TopicSearchListRequest()
        : CommunityListRequest("TopicSearch", CommunityItemKind::Topic, 20, {{"keywords", ""}}) {}

    // Reads the current param under the base's lock; get<std::string> throws if the param is not a
    // string, and setKeywords stores only strings.
    std::string keywords() const { return param("keywords").get<std::string>(); }
    // Starts the list again from page 1.
    void setKeywords(const std::string& keywords) { resetParam("keywords", keywords); }
};

// Order 0: newest first; 1: oldest first. An empty commenter lists everyone's.
class FeedCommentsListRequest : public CommunityListRequest {
public:
    // A missing commenter is sent as an empty uid, so nullopt and an explicit "" make the same
    // request and share a stored page.
    FeedCommentsListRequest(const std::string& feedId,
                            const std::optional<std::string>& commenterUid,
                            int order,
                            int count)
        : CommunityListRequest(
              "FeedComments",
              CommunityItemKind::Comment,
              count,
              {{"feed_id", feedId}, {"uid", commenterUid.value_or("")}, {"order", order}}) {}
};

class FeedLikesListRequest : public CommunityListRequest {
public:
    // Records merge as likes.
    FeedLikesListRequest(const std::string& feedId, int count)
        : CommunityListRequest("FeedLikes", CommunityItemKind::Like, count, {{"feed_id", feedId}}) {
    }
};

// Needs a login; page 1 marks them read.
class ReceivedCommentsListRequest : public CommunityListRequest {
public:
    // Empty params; records merge as comments.
    explicit ReceivedCommentsListRequest(int count)
        : CommunityListRequest("ReceivedComments",
                               CommunityItemKind::Comment,
                               count,
                               nlohmann::json::object()) {}
};

class SentCommentsListRequest : public CommunityListRequest {
public:
    // Empty params; the logged-in user's own comments.
    explicit SentCommentsListRequest(int count)
        : CommunityListRequest("SentComments",
                               CommunityItemKind::Comment,
                               count,
                               nlohmann::json::object()) {}
};

// Needs a login; page 1 marks them read.
class ReceivedLikesListRequest : public CommunityListRequest {
public:
    // Empty params; records merge as likes.
    explicit ReceivedLikesListRequest(int count)
        : CommunityListRequest("ReceivedLikes",
                               CommunityItemKind::Like,
                               count,
                               nlohmann::json::object()) {}
};

// Needs a login; page 1 marks them read.
class SystemNoticesListRequest : public CommunityListRequest {
public:
    // Empty params; records merge as notices.
    explicit SystemNoticesListRequest(int count)
        : CommunityListRequest("SystemNotices",
                               CommunityItemKind::Notice,
                               count,
                               nlohmann::json::object()) {}
};

class PrivateLettersListRequest : public CommunityListRequest {
public:
    // Empty params; records merge as letters.
    explicit PrivateLettersListRequest(int count)
        : CommunityListRequest("PrivateLetters",
                               CommunityItemKind::Letter,
                               count,
                               nlohmann::json::object()) {}
};

// Page 1: the latest `count` messages, oldest first; later pages: older ones, newest first.
// Page 1 marks the letter read.
class PrivateMessagesListRequest : public CommunityListRequest {
public:
    // Count first, then the other user and the letter, both sent.
    PrivateMessagesListRequest(int count, const std::string& otherUid, const std::string& letterId)
        : CommunityListRequest("PrivateMessages",
                               CommunityItemKind::Message,
                               count,
                               {{"uid", otherUid}, {"letter_id", letterId}}) {}
};

class UserAlbumListRequest : public CommunityListRequest {
public:
    // Count first, then the uid; records merge as albums.
    UserAlbumListRequest(int count, const std::string& uid)
        : CommunityListRequest("UserAlbum", CommunityItemKind::Album, count, {{"uid", uid}}) {}
};

// Places within 5 km, nearest first, one page of at most 50.
class NearbyPlacesRequest : public CommunityListRequest {
public:
    // Count 0 asks no size, so most_items keeps up to kMaxUnaskedPageItems (100), above the 50
    // this kind answers.
    explicit NearbyPlacesRequest(const CommunityCoordinate& location)
        : CommunityListRequest("NearbyPlaces",
                               CommunityItemKind::Location,
                               0,
                               {{"location", community_detail::location_param(location)}}) {}
};

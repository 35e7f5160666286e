#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "services/community/CommunityFeedDraft.h"
#include "services/community/CommunityImageUrl.h"
#include "services/community/CommunityObject.h"
#include "services/community/CommunityUserAccount.h"

class CommunityComment;
class CommunityFeed;
class CommunityPrivateLetter;
class CommunityPrivateMessage;
class CommunityTopic;
class CommunityUser;

// The community's write operations. Each runs once, and its completion runs once on the main
// queue after the records were updated and the notifications posted. A call whose key matches
// one still in flight is refused with 121212; every call but login, requestConfigData and
// postShareStatistics needs a login (10003 otherwise).
class CommunityWriteRequests {
public:
    using Done = std::function<void(std::optional<lx::Error> error)>;
    template <typename Reply>
    using Completion = std::function<void(Reply reply, std::optional<lx::Error> error)>;

    // With no account: the ticket an e-mail login or sign-up left (10008 without one). A
    // platform account: the token SocialShareService holds for it. Otherwise the install's
    // guest account. The user's `registered` is 0 on its first accepted login only.
    static void login(const std::optional<CommunityUserAccount>& account,
                      Completion<std::shared_ptr<CommunityUser>> completion);
    static void requestConfigData(Completion<nlohmann::json> completion = {});
    static void updateProfile(const CommunityUserAccount& account, Done completion);
    static void updateUserIcon(const lx::ImageRef& image,
                               Completion<std::optional<CommunityImageUrl>> completion);

    // Uploads the pictures first, each encoded off the main thread. The draft is the unsent post
    // from the start of the send until it succeeds, so a failure, or the app's end before the
    // answer, keeps it; a refused call (121212, 10003) leaves the unsent post as it was. The
    // post goes with the draft's send key (a new one when it has none), and only once the
    // unsent post naming that key is on the disk: whenever the app ends, the next launch finds
    // the key and asks whether the post was made (CommunitySession). An unsent post that cannot
    // be recorded holds the send, which answers CommunityClient::unsent_post_unkept_code; a key
    // whose post was deleted since (20001) is taken off the unsent post, which a send then makes
    // anew.
    static void postFeed(const CommunityFeedDraft& draft,
                         Completion<std::optional<CommunityItems>> completion);
    // A new key for a post's send (CommunityFeedDraft::sendKey).
    static std::string newSendKey();
    static void forwardFeed(const std::shared_ptr<CommunityFeed>& feed,
                            const CommunityFeedDraft& draft,
                            Completion<std::optional<CommunityItems>> completion);
    static void likeFeed(const std::shared_ptr<CommunityFeed>& feed, bool like, Done completion);
    static void favouriteFeed(const std::shared_ptr<CommunityFeed>& feed,
                              bool favourite,
                              Done completion);
    static void deleteFeed(const std::shared_ptr<CommunityFeed>& feed, Done completion);
    static void spamFeed(const std::shared_ptr<CommunityFeed>& feed, Done completion);
    static void spamUser(const std::shared_ptr<CommunityUser>& user, Done completion);

    static void commentFeed(const std::shared_ptr<CommunityFeed>& feed,
                            const std::string& content,
                            const std::shared_ptr<CommunityComment>& replied,
                            const std::string& customContent,
                            const std::vector<lx::ImageRef>& images,
                            Completion<std::shared_ptr<CommunityComment>> completion);
    static void likeComment(const std::shared_ptr<CommunityComment>& comment,
                            bool like,
                            Done completion);
    static void deleteComment(const std::shared_ptr<CommunityComment>& comment,
                              const std::shared_ptr<CommunityFeed>& feed,
                              Done completion);
    static void spamComment(const std::shared_ptr<CommunityComment>& comment, Done completion);

    static void followUser(const std::shared_ptr<CommunityUser>& user,
                           bool follow,
                           Done completion);
    static void followTopic(const std::shared_ptr<CommunityTopic>& topic,
                            bool follow,
                            Done completion);

    static void openPrivateChat(const std::shared_ptr<CommunityUser>& user,
                                Completion<std::shared_ptr<CommunityPrivateLetter>> completion);
    static void sendPrivateMessage(const std::string& content,
                                   const std::shared_ptr<CommunityUser>& receiver,
                                   Completion<std::shared_ptr<CommunityPrivateMessage>> completion);

    static void postShareStatistics(const std::string& platform,
                                    const std::shared_ptr<CommunityFeed>& feed);
};

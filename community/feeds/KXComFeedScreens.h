#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

#include "services/community/CommunityFeed.h"
#include "services/community/CommunityLocation.h"

namespace lx {
class ViewController;
}
class KXComFeedOperationFinishDelegate;

// The community screens a feed list opens, one maker each. Each is empty until its screen is
// built and registered; an empty maker, or one that answers nothing, means the tap opens
// nothing. The web maker is the one way a list reaches the community web screen.
struct KXComFeedScreens {
    using Screen = std::shared_ptr<lx::ViewController>;
    // The comment bar's send: the text and at most one picture.
    using CommentCommit =
        std::function<void(const std::string& text, const std::vector<lx::ImageRef>& images)>;

    static std::function<Screen(const std::shared_ptr<CommunityUser>&)> userCenter;
    static std::function<Screen(const std::shared_ptr<CommunityTopic>&)> topicFeeds;
    // The post's detail; `reporter` hears what changes there.
    static std::function<Screen(const std::shared_ptr<CommunityFeed>&,
                                std::weak_ptr<KXComFeedOperationFinishDelegate> reporter)>
        feedDetail;
    // Only ever asked for http and https addresses.
    static std::function<Screen(const std::string& url)> webPage;
    static std::function<Screen(const CommunityLocation&, const std::string& title)> nearbyFeeds;
    // The comment bar, replying to `creator` ("" for the post itself); the list presents it and
    // dismisses it after `commit` or `cancel`.
    static std::function<
        Screen(const std::string& creator, CommentCommit commit, std::function<void()> cancel)>
        commentBar;

    // The web screen for an http or https address (post texts are anyone's); nothing for any
    // other address or without a maker.
    static Screen webPageFor(const std::string& url);
    // The place a post's location tap shows: the post's own, else the forwarded post's; nothing
    // for a removed post or one without a place.
    static std::shared_ptr<CommunityLocation> tappedPlace(
        const std::shared_ptr<CommunityFeed>& feed);
    // The search screens the community home opens: posts and users, or topics on its topics
    // tab. Each runs `dismiss` once, when it closes, so the home can put itself back.
    static std::function<Screen(std::function<void()> dismiss)> search;
    static std::function<Screen(std::function<void()> dismiss)> topicSearch;
    // The discover screen, pushed by the home's find button.
    static std::function<Screen()> find;
};

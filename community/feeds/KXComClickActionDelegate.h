#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/community/CommunityComment.h"
#include "services/community/CommunityFeed.h"

namespace lx {
class Button;
class ImageView;
class View;
class ViewController;
}  // namespace lx
class WImageButton;

// How a community row reports taps to the screen that shows it. Every operation is optional:
// the defaults do nothing. The first argument is always the sending row. The card operations
// answer whether they handled the tap; a row opens the game-data screen itself when they did
// not.
class KXComClickActionDelegate {
public:
    virtual ~KXComClickActionDelegate() = default;

    virtual void customObj_clickOnUser(lx::View&, const std::shared_ptr<CommunityUser>&) {}
    virtual void customObj_clickOnTopic(lx::View&, const std::shared_ptr<CommunityTopic>&) {}
    virtual void customObj_clickOnFeedText(lx::View&, const std::shared_ptr<CommunityFeed>&) {}
    virtual void customObj_clickOnURL(lx::View&, const std::string&) {}
    virtual void customObj_clickOnOriginFeedText(lx::View&, const std::shared_ptr<CommunityFeed>&) {
    }
    virtual void customObj_clickOnLocationText(lx::View&, const std::shared_ptr<CommunityFeed>&) {}
    virtual void customObj_clickOnLikeFeed(lx::View&, const std::shared_ptr<CommunityFeed>&) {}
    virtual void customObj_clickOnSpam(lx::View&, const std::shared_ptr<CommunityFeed>&) {}
    virtual void customObj_clickOnDeleted(lx::View&, const std::shared_ptr<CommunityFeed>&) {}
    virtual void customObj_clickOnCopy(lx::View&, const std::shared_ptr<CommunityFeed>&) {}
    virtual void customObj_clickOnShare(lx::View&, const std::shared_ptr<CommunityFeed>&) {}
    virtual void customObj_clickOnFavouratesFeed(lx::View&, const std::shared_ptr<CommunityFeed>&) {
    }
    virtual void customObj_clickOnForward(lx::View&, const std::shared_ptr<CommunityFeed>&) {}
    virtual void customObj_clickOnComment_feed(lx::View&,
                                               const std::shared_ptr<CommunityComment>&,
                                               const std::shared_ptr<CommunityFeed>&) {}
    // `present` shows the full-screen viewer of the tapped picture from the given controller.
    virtual void customObj_clickOnImageView_complitionBlock(
        lx::View&,
        lx::ImageView&,
        const std::function<void(lx::ViewController&)>& /*present*/) {}
    virtual void customObj_clikeOnMoreButton(lx::View&, lx::Button&) {}
    virtual void customObj_clickOnFollowTopic(lx::View&, const std::shared_ptr<CommunityTopic>&) {}
    virtual void customObj_clickOnFollowUser(lx::View&, const std::shared_ptr<CommunityUser>&) {}
    virtual void customObj_clickOnLikeComment(lx::View&, const std::shared_ptr<CommunityComment>&) {
    }
    virtual bool customObj_click_hero_key(lx::View&,
                                          WImageButton&,
                                          const std::optional<std::string>&) {
        return false;
    }
    virtual bool customObj_click_item_key(lx::View&,
                                          WImageButton&,
                                          const std::optional<std::string>&) {
        return false;
    }
    virtual bool customObj_click_rune_key(lx::View&,
                                          WImageButton&,
                                          const std::optional<std::string>&) {
        return false;
    }
};

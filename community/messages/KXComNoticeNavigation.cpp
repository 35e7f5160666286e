/*
 * Turns a tapped notice part into a pushed screen. Each open method drops a missing record and
 * builds its screen. One push step then pushes it, animated, only when the source screen has a
 * navigation controller.
 */
#include "community/messages/KXComNoticeNavigation.h"

#include "community/feeds/KXComFeedDetailViewController.h"
#include "community/foundation/KXComWebView.h"
#include "community/foundation/KXComWebViewController.h"
#include "community/users/KXComTopicFeedViewController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "platform/ui/NavigationController.h"

void KXComNoticeNavigation::push(lx::ViewController& from,
                                 std::shared_ptr<lx::ViewController> screen) {
    // Without a navigation controller nothing opens, and the built screen is simply dropped.
    auto navigation = from.navigation_controller();
    if (navigation && screen)
        navigation->push(std::move(screen), true);
}

void KXComNoticeNavigation::openUser(lx::ViewController& from,
                                     const std::shared_ptr<CommunityUser>& user) {
    // Each open method checks its record first, so no screen is built for a null record.
    if (user)
        push(from, lx::ViewController::make<KXComUserCenterViewController>(user));
}

void KXComNoticeNavigation::openTopic(lx::ViewController& from,
                                      const std::shared_ptr<CommunityTopic>& topic) {
    if (topic)
        push(from, lx::ViewController::make<KXComTopicFeedViewController>(topic));
}

void KXComNoticeNavigation::openFeed(lx::ViewController& from,
                                     const std::shared_ptr<CommunityFeed>& feed) {
    if (feed)
        push(from, lx::ViewController::make<KXComFeedDetailViewController>(feed));
}

void KXComNoticeNavigation::openUrl(lx::ViewController& from, const std::string& url) {
    // Addresses in notices are anyone's text: only web addresses open.
    if (KXComWebView::isWebAddress(url))
        push(from, lx::ViewController::make<KXComWebViewController>(url));
}

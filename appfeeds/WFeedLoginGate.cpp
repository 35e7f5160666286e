/*
 * Passes the action to the community login manager as its completion, so it runs only when the
 * login answers with a user and no error.
 */
#include "appfeeds/WFeedLoginGate.h"

#include "community/foundation/KXComLoginManager.h"

void WFeedLoginGate::pass(const std::shared_ptr<lx::ViewController>& asking,
                          const std::function<void()>& action) {
    KXComLoginManager::performLogin_completion(asking,
                                               [action](const std::shared_ptr<CommunityUser>& user,
                                                        const std::optional<lx::Error>& error) {
                                                   // Any answer without a user, or with an error, drops
                                                   // the action.
                                                   if (user && !error)
                                                       action();
                                               });
}

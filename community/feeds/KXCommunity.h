#pragma once

#include <memory>
#include <string>

namespace lx {
class ViewController;
}
class KXComNavigationController;

// The community UI's entry point. Class-level operations only.
class KXCommunity {
public:
    KXCommunity() = delete;

    // Joins the feeds' share handler to the share manager and the first-login walk to the login
    // gate, gives the community service its app
    // key and secret, then the app key to the login gate, the share hook and the push-message
    // hook, in that order. Called once at start-up with the keys from the settings; reports no
    // failure and never logs either value.
    static void setAppKey_withAppSecret(const std::string& app_key, const std::string& app_secret);

    // A new community home screen (KXComHomeFeedViewController). Nothing in the application
    // opens it; the --demo gallery does.
    static std::shared_ptr<lx::ViewController> currentViewController();
    static std::shared_ptr<lx::ViewController> getFeedsViewController();
    // A new community navigation controller around a new home screen, to present modally.
    static std::shared_ptr<KXComNavigationController> getFeedsModalViewController();
    // Whether the post editor shows topic names.
    static void setShowTopicName(bool show);
};

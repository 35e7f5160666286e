#pragma once

#include <memory>
#include <string>

class CommunityFeed;
class CommunityTopic;
class CommunityUser;
namespace lx {
class ViewController;
}

// The screens a notice row opens, pushed animated onto the list's navigation controller: a
// user's centre, a topic's page, a post's detail and a web page. Nothing opens for a missing
// record, and a web page only for an http or https address. Main thread only.
class KXComNoticeNavigation {
public:
    KXComNoticeNavigation() = delete;

    static void openUser(lx::ViewController& from, const std::shared_ptr<CommunityUser>& user);
    static void openTopic(lx::ViewController& from, const std::shared_ptr<CommunityTopic>& topic);
    static void openFeed(lx::ViewController& from, const std::shared_ptr<CommunityFeed>& feed);
    static void openUrl(lx::ViewController& from, const std::string& url);

private:
    static void push(lx::ViewController& from, std::shared_ptr<lx::ViewController> screen);
};

#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"
#include "services/community/CommunityImageUrl.h"

namespace lx {
class ScrollView;
}

class CommunityFeed;
class KXComGridView;
class KXComWebView;

// The widget gallery's page of community pictures and web views, until the feeds use them: the
// pictures of the newest community posts in a picture grid (a tap opens the full-screen viewer),
// twelve pictures in a grid of at most three rows, progress rings, the HTML body of a rich post
// in the community web view, and a button that opens the community web screen.
class KXComMediaGalleryController : public lx::ViewController {
public:
    static constexpr const char* kTitle = "社区图片与网页";

    KXComMediaGalleryController();

    const char* class_name() const override { return "KXComMediaGalleryController"; }

protected:
    void view_did_load() override;

private:
    void show_posts(const std::vector<std::shared_ptr<CommunityFeed>>& feeds);
    double add_heading(const std::string& text, double y);
    std::shared_ptr<KXComGridView> add_grid(double y);
    void relayout();

    std::shared_ptr<lx::ScrollView> scroll_;
    std::shared_ptr<KXComGridView> post_grid_;
    std::shared_ptr<KXComGridView> twelve_grid_;
    std::shared_ptr<KXComWebView> body_;
};

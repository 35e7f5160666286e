#pragma once

#include <memory>

#include "platform/ui/View.h"

class CommunityUser;
class KXComImageView;
namespace lx {
class Label;
}

// One user of the search screen's strip of users: the round avatar over the name. The strip
// sets the frames of both and fills the cell, with a user or with "更多". Main thread only.
class HorizontalTableViewCell : public lx::View {
public:
    explicit HorizontalTableViewCell(lx::Rect frame);
    const char* class_name() const override { return "HorizontalTableViewCell"; }

    const std::shared_ptr<CommunityUser>& user() const { return user_; }
    void setUser(const std::shared_ptr<CommunityUser>& user);
    // The "更多" cell: the picture "all_more" and the text, no user.
    void setMore();

    const std::shared_ptr<KXComImageView>& userImageView() const { return user_image_view_; }
    const std::shared_ptr<lx::Label>& titleLabel() const { return title_label_; }

private:
    std::shared_ptr<CommunityUser> user_;
    std::shared_ptr<KXComImageView> user_image_view_;
    std::shared_ptr<lx::Label> title_label_;
};

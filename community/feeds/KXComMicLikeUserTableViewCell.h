#pragma once

#include <memory>

#include "community/foundation/KXComTableViewCell.h"
#include "platform/graphics/Geometry.h"

class CommunityUser;
class KXComClickActionDelegate;
class KXComImageView;
namespace lx {
class Label;
}

// The row of one user who liked a post: a round portrait and the name. The owner fills it
// (user, delegate, name, portrait); a tap anywhere on the row reports the user. Main thread.
class KXComMicLikeUserTableViewCell : public KXComTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KXComMicLikeUserTableViewCell";

    // The portrait is a square of the row's height less 26, 13 from the top-left corner.
    KXComMicLikeUserTableViewCell(lx::TableViewCellStyle style,
                                  std::string reuse_identifier,
                                  lx::Size size);
    const char* class_name() const override { return "KXComMicLikeUserTableViewCell"; }

    std::shared_ptr<CommunityUser> user;
    std::weak_ptr<KXComClickActionDelegate> delegate;

    const std::shared_ptr<KXComImageView>& portrait() const { return portrait_; }
    const std::shared_ptr<lx::Label>& nameLabel() const { return nameLabel_; }

    void tapOnUser();

private:
    std::shared_ptr<KXComImageView> portrait_;
    std::shared_ptr<lx::Label> nameLabel_;
};

#pragma once

#include <memory>

#include "platform/ui/TableViewCell.h"

class KXComImageView;
namespace lx {
class Label;
}

// A row of the friend list: a round avatar and the name, on white with a faint line along the
// bottom from the avatar's edge.
class KXComFriendTableViewCell : public lx::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "FriendTableViewCell";

    explicit KXComFriendTableViewCell(double width);
    const char* class_name() const override { return "KXComFriendTableViewCell"; }

    const std::shared_ptr<KXComImageView>& profileImageView() const { return profileImageView_; }
    const std::shared_ptr<lx::Label>& nameLabel() const { return nameLabel_; }

    void draw(lx::Painter& painter) override;

private:
    std::shared_ptr<KXComImageView> profileImageView_;
    std::shared_ptr<lx::Label> nameLabel_;
};

#pragma once

#include <functional>
#include <memory>

#include "platform/ui/TableViewCell.h"

class CommunityRemoteImageView;
class CommunityUser;
namespace lx {
class Button;
class ImageView;
class Label;
}  // namespace lx

// One user row: avatar, name with the gender mark, post and fan counts, and a follow button
// that is hidden for the login user and for official accounts; with `showDistance` a line with
// the user's distance under the counts. Main thread only.
class KXComUserTableViewCell : public lx::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "KXComUserTableViewCellIdentifier";
    static constexpr double rowHeight = 49;
    static constexpr double rowHeightWithDistance = 61;

    explicit KXComUserTableViewCell(double width);
    const char* class_name() const override { return "KXComUserTableViewCell"; }

    // Set before filling the cell.
    bool showDistance = false;

    void reloadCellWithUser(const std::shared_ptr<CommunityUser>& user);
    const std::shared_ptr<CommunityUser>& user() const { return user_; }

    // Runs when the follow button is tapped, with the row's user.
    std::function<void(const std::shared_ptr<CommunityUser>& user)> onTouchFollowButton;

    const std::shared_ptr<lx::Label>& userNameLabel() const { return name_label_; }
    const std::shared_ptr<lx::Label>& messageCountLabel() const { return feeds_label_; }
    const std::shared_ptr<lx::Label>& followersCountLabel() const { return fans_label_; }
    const std::shared_ptr<lx::Button>& followButton() const { return follow_button_; }
    const std::shared_ptr<lx::ImageView>& genderImageView() const { return gender_image_; }
    // Nothing until the cell has shown a distance.
    const std::shared_ptr<lx::Label>& distanceLabel() const { return distance_label_; }
    const std::shared_ptr<lx::ImageView>& locationIcon() const { return location_icon_; }

private:
    void showDistanceOf(const CommunityUser& user);

    std::shared_ptr<CommunityUser> user_;
    std::shared_ptr<CommunityRemoteImageView> avatar_;
    std::shared_ptr<lx::Label> name_label_;
    std::shared_ptr<lx::ImageView> gender_image_;
    std::shared_ptr<lx::Label> feeds_label_;
    std::shared_ptr<lx::Label> fans_label_;
    std::shared_ptr<lx::Button> follow_button_;
    std::shared_ptr<lx::Label> distance_label_;
    std::shared_ptr<lx::ImageView> location_icon_;
};

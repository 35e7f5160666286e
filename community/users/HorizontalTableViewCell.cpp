#include "community/users/HorizontalTableViewCell.h"

#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityUser.h"

HorizontalTableViewCell::HorizontalTableViewCell(lx::Rect frame) : lx::View(frame) {
    user_image_view_ = KXComImageView::imageViewClassName()(lx::Rect());
    user_image_view_->set_clips_to_bounds(true);
    user_image_view_->set_user_interaction_enabled(true);
    add_subview(user_image_view_);
    title_label_ = lx::View::make<lx::Label>(lx::Rect());
    title_label_->set_text_alignment(lx::TextAlignment::Center);
    title_label_->set_font(KXComResources::font(14));
    title_label_->set_text_color(lx::Color::gray());
    title_label_->set_user_interaction_enabled(true);
    add_subview(title_label_);
}

void HorizontalTableViewCell::setUser(const std::shared_ptr<CommunityUser>& user) {
    user_ = user;
    title_label_->set_text(user->name);
    user_image_view_->setImageURL_placeHolderImage(
        user->iconUrlStrWithType(0), KXComImageView::placeHolderImageGender(user->gender));
}

void HorizontalTableViewCell::setMore() {
    user_ = nullptr;
    title_label_->set_text(KXComResources::string("kx_com_more", "更多"));
    user_image_view_->setImageURL_placeHolderImage(std::nullopt, KXComResources::image("all_more"));
}

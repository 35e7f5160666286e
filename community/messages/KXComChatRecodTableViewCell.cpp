/*
 * Base of chat rows: builds the avatar, a stretchable bubble image holding the multi-style text
 * view, and the date label. Subclasses pick the bubble image, call reload to fill the views for a
 * message, then call layOut with their own frames. The avatar's tap goes to the clickOnUser
 * callback.
 */
#include "community/messages/KXComChatRecodTableViewCell.h"

#include <cmath>

#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComMessageTime.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "services/community/CommunityPrivateMessage.h"
#include "services/community/CommunityUser.h"

KXComChatRecodTableViewCell::KXComChatRecodTableViewCell(std::string reuse_identifier)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, std::move(reuse_identifier)) {
    auto content = content_view();
    iconImaeView_ = KXComImageView::imageViewClassName()(lx::Rect());
    // Needed for the tap recognizer below to receive touches.
    iconImaeView_->set_user_interaction_enabled(true);
    iconImaeView_->set_clips_to_bounds(true);
    iconImaeView_->add_gesture_recognizer(
        std::make_shared<lx::TapGestureRecognizer>([this](lx::GestureRecognizer&) {
            // An unset callback makes the tap do nothing.
            if (clickOnUser)
                clickOnUser();
        }));
    bgImageView_ = lx::View::make<lx::ImageView>();
    chatContentView_ = lx::View::make<KXComMutiStyleTextView>();
    chatContentView_->set_background_color(lx::Color::clear());
    // The text view lives inside the bubble, so its frame in layOut is in the bubble's
    // coordinates.
    bgImageView_->add_subview(chatContentView_);
    dateLabel_ = lx::View::make<lx::Label>();
    dateLabel_->set_background_color(lx::Color::clear());
    dateLabel_->set_font(KXComResources::font(11));
    dateLabel_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    content->add_subview(iconImaeView_);
    content->add_subview(bgImageView_);
    content->add_subview(dateLabel_);
    content->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    set_selection_style(lx::TableViewCellSelectionStyle::None);
}

void KXComChatRecodTableViewCell::reloadTabelViewCellWithMessage_mutiText_cellSize(
    const std::shared_ptr<CommunityPrivateMessage>& message,
    const std::shared_ptr<KXComMutiText>& text,
    lx::Size) {
    // A null message or creator gives no address, so the gray placeholder shows.
    const auto creator = message ? message->creator : nullptr;
    iconImaeView_->setImageURL_placeHolderImage(
        creator ? std::optional<std::string>(creator->icon_url.small_url_string) : std::nullopt,
        KXComResources::image("kx_forum_user_smile_gray"));
    dateLabel_->set_text(KXComMessageTime::text(message ? message->create_time : std::string()));
    // A null text sets an empty one, clearing what a reused cell showed before.
    chatContentView_->setMutiStyleTextViewWithMutiText(text ? *text : KXComMutiText());
}

lx::Size KXComChatRecodTableViewCell::bubbleTextSize(const std::shared_ptr<KXComMutiText>& text) {
    const lx::Size size = text ? text->textSize() : lx::Size();
    // Rounded up, e.g. 120.3 x 17.2 becomes 121 x 18, so the frame is at least the measured text.
    return lx::Size(std::ceil(size.width), std::ceil(size.height));
}

void KXComChatRecodTableViewCell::setBubbleImage(const std::string& name) {
    // A missing image leaves the bubble as it was; the insets let one image stretch to any bubble
    // size.
    if (auto image = KXComResources::image(name))
        bgImageView_->set_image(image->stretchable({30, 20, 5, 20}));
}

void KXComChatRecodTableViewCell::layOut(lx::Rect avatar,
                                         lx::Rect bubble,
                                         lx::Point text_origin,
                                         lx::Size text_size,
                                         lx::Rect date) {
    iconImaeView_->set_frame(avatar);
    // With the clipping set in the constructor, a square avatar frame becomes a circle.
    iconImaeView_->set_corner_radius(avatar.height() / 2);
    bgImageView_->set_frame(bubble);
    chatContentView_->set_frame(lx::Rect(text_origin, text_size));
    dateLabel_->set_frame(date);
}

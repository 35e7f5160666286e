#include "community/messages/KXComSysLikeTableViewCell.h"

#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComNoticePreview.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityLike.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunityUser.h"

KXComSysLikeTableViewCell::KXComSysLikeTableViewCell(lx::TableViewCellStyle style,
                                                     std::string reuse_identifier,
                                                     lx::Size cell_size)
    : KXComSysCommonTableViewCell(style, std::move(reuse_identifier), cell_size),
      cellSize_(cell_size) {
    const double width = cell_size.width;
    auto content = content_view();
    commentTextView_ = lx::View::make<lx::Label>();
    content->add_subview(commentTextView_);
    feedCreatorView_ = lx::View::make<KXComMutiStyleTextView>(
        lx::Rect(50, userNameLabel()->frame().height() + 20, width - 80, 50));
    feedCreatorView_->set_background_color(lx::Color::clear());
    content->add_subview(feedCreatorView_);
    feedImgView_ = lx::View::make<CommunityRemoteImageView>(lx::Rect(68, 188, 70, 70));
    feedImgView_->set_hidden(true);
    content->add_subview(feedImgView_);
}

std::shared_ptr<CommunityFeed> KXComSysLikeTableViewCell::previewFeed() const {
    return like_ ? like_->feed : nullptr;
}

void KXComSysLikeTableViewCell::didSelectedUser() {
    turnToUserCenterWithUser(like_ ? like_->creator : nullptr);
}

void KXComSysLikeTableViewCell::reloadCellWithObj_timeString_mutiText_feedMutiText(
    const std::shared_ptr<CommunityObject>& object,
    const std::string& time_text,
    const std::shared_ptr<KXComMutiText>&,
    const std::shared_ptr<KXComMutiText>& feed_text) {
    like_ = std::dynamic_pointer_cast<CommunityLike>(object);
    const double width = cellSize_.width;
    const auto creator = like_ ? like_->creator : nullptr;
    const auto feed = previewFeed();

    portrait()->setImageURL_placeHolderImage(
        creator ? std::optional<std::string>(creator->iconUrlStrWithType(0)) : std::nullopt,
        KXComImageView::placeHolderImageGender(creator ? creator->gender : 0));
    portrait()->set_frame(lx::Rect(10, 12, 38, 38));
    portrait()->set_corner_radius(19);

    const lx::Size time_size = KXComNoticePreview::placeTimeLabel(*timeLabel(), time_text, width);
    userNameLabel()->set_font(KXComResources::font(14));
    userNameLabel()->set_text(creator ? creator->name : std::string());
    userNameLabel()->set_frame(lx::Rect(58, 17, width - 69 - time_size.width, 19));

    commentTextView_->set_frame(lx::Rect(58, 46, width - 69, 14));
    commentTextView_->set_text(KXComResources::string("kx_com_assistCommentText", "赞了这条评论"));
    commentTextView_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    commentTextView_->set_font(KXComResources::font(14));

    const bool tall = KXComNoticePreview::showsPicture(feed);
    bgimageView()->set_frame(
        lx::Rect(58, 71, width - 69,
                 tall ? KXComNoticePreview::kTallBoxHeight : KXComNoticePreview::kShortBoxHeight));
    KXComNoticePreview::layOut({*feedCreatorView_, *feedImgView_, *feedTextView()}, feed,
                               bgimageView()->frame(), content_view()->bounds().width(),
                               KXComNoticePreview::AuthorStyle::Plain);
    feedCreatorView_->setClickOnlinkText(
        [this](KXComMutiStyleTextView&, const std::shared_ptr<KXComMutiTextRun>& run) {
            openPreviewAuthor(run);
        });
    feedTextView()->setMutiStyleTextViewWithMutiText(feed_text ? *feed_text : KXComMutiText());
    feedTextView()->setClickOnlinkText(
        [this](KXComMutiStyleTextView&, const std::shared_ptr<KXComMutiTextRun>& run) {
            openPreviewText(run);
        });
}

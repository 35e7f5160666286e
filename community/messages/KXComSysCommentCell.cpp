/*
 * Builds one comment row and lays it out again from the record on each reload. The constructor
 * adds the comment text view, reply button, preview author view and a hidden picture view at rough
 * frames. A reload then places the portrait, time and name, the reply button when it is shown, and
 * the comment text sized to its laid-out height. Below the text it places a grey box, taller when
 * the post shows a picture, and has the shared preview code fill the box. Link taps in the
 * comment, the preview author and the preview text go to the user page, the web view or the
 * preview handlers. The reply button asks the delegate to answer the stored comment.
 */
#include "community/messages/KXComSysCommentCell.h"

#include <cfloat>

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiText.h"
#include "community/feeds/KXComMutiTextRunClickUser.h"
#include "community/feeds/KXComMutiTextRunURL.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComNoticePreview.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunityUser.h"

KXComSysCommentCell::KXComSysCommentCell(lx::TableViewCellStyle style,
                                         std::string reuse_identifier,
                                         lx::Size cell_size)
    : KXComSysCommonTableViewCell(style, std::move(reuse_identifier), cell_size),
      cellSize_(cell_size) {
    const double width = cell_size.width;
    auto content = content_view();
    // These frames only place the views until the first reload, which sets every frame again from
    // the record.
    const double top = userNameLabel()->frame().height() + 20;

    commentTextView_ = lx::View::make<KXComMutiStyleTextView>(lx::Rect(50, top, width - 80, 50));
    commentTextView_->set_background_color(lx::Color::clear());
    content->add_subview(commentTextView_);

    replyButton_ = lx::View::make<lx::Button>(lx::Rect(width - 26, top, 16, 16));
    // A tap reaches didClickOnReplyButton, which acts on the comment stored by the latest reload.
    replyButton_->add_action(lx::ControlEventTouchUpInside,
                             [this](lx::Control&) { didClickOnReplyButton(); });
    replyButton_->set_background_image(KXComResources::image("kx_forum_post_comment_nomal"));
    replyButton_->set_accessibility_label(KXComResources::string("kx_com_replyComment", "回复"));
    content->add_subview(replyButton_);

    feedCreatorView_ = lx::View::make<KXComMutiStyleTextView>(lx::Rect(50, 50, width - 80, 50));
    feedCreatorView_->set_background_color(lx::Color::clear());
    content->add_subview(feedCreatorView_);

    feedImgView_ = lx::View::make<CommunityRemoteImageView>(lx::Rect(68, 188, 70, 70));
    // Starts hidden; the preview layout receives this view on each reload together with the feed.
    feedImgView_->set_hidden(true);
    content->add_subview(feedImgView_);
}

void KXComSysCommentCell::reloadCellWithObj_timeString_mutiText_feedMutiText(
    const std::shared_ptr<CommunityObject>& object,
    const std::string& time_text,
    const std::shared_ptr<KXComMutiText>& text,
    const std::shared_ptr<KXComMutiText>& feed_text) {
    // An object that is not a comment leaves the comment, creator and feed null, so the row shows
    // the gender-0 placeholder, an empty name and a preview with no post.
    auto comment = std::dynamic_pointer_cast<CommunityComment>(object);
    setComment(comment);
    const double width = cellSize_.width;
    const auto creator = comment ? comment->creator : nullptr;
    const auto feed = comment ? comment->feed : nullptr;

    portrait()->setImageURL_placeHolderImage(
        creator ? std::optional<std::string>(creator->iconUrlStrWithType(0)) : std::nullopt,
        KXComImageView::placeHolderImageGender(creator ? creator->gender : 0));
    // A 38 by 38 frame with radius 19 draws the portrait as a circle.
    portrait()->set_frame(lx::Rect(10, 12, 38, 38));
    portrait()->set_corner_radius(19);

    // The time is placed first because the name fills what is left, e.g. width 375 with a 60-wide
    // time gives a 246-wide name.
    const lx::Size time_size = KXComNoticePreview::placeTimeLabel(*timeLabel(), time_text, width);
    userNameLabel()->set_text(creator ? creator->name : std::string());
    userNameLabel()->set_frame(lx::Rect(58, 17, width - 69 - time_size.width, 19));

    // A hidden button keeps its frame; whether it shows is left as the list set it.
    if (!replyButton_->is_hidden())
        replyButton_->set_frame(lx::Rect(width - 27, timeLabel()->frame().max_y() + 14, 12, 12));

    // Without the button the text runs to 11 points from the right edge; with it the text stops at
    // the button, e.g. a button at 348 gives 348 − 58 = 290.
    const double comment_width = replyButton_->is_hidden()
                                     ? content_view()->bounds().width() - 58 - 11
                                     : replyButton_->frame().x() - 58;
    // Text counts as present when it has plain or attributed content. Otherwise the view is 14
    // points high, so the box below still has a fixed place.
    const bool has_text = text && (!text->text().empty() || text->attributedText());
    commentTextView_->set_frame(lx::Rect(58, userNameLabel()->frame().max_y() + 10, comment_width,
                                         has_text ? text->textSize().height : 14));
    // An absent text sets an empty one, which clears what a reused cell last showed.
    commentTextView_->setMutiStyleTextViewWithMutiText(text ? *text : KXComMutiText());
    commentTextView_->setClickOnlinkText(
        [this](KXComMutiStyleTextView&, const std::shared_ptr<KXComMutiTextRun>& run) {
            onCommentLink(run);
        });

    // The box is tall only when the preview shows a picture; the same feed decides the preview
    // layout next.
    const bool tall = KXComNoticePreview::showsPicture(feed);
    bgimageView()->set_frame(
        lx::Rect(58, commentTextView_->frame().max_y() + 11, width - 69,
                 tall ? KXComNoticePreview::kTallBoxHeight : KXComNoticePreview::kShortBoxHeight));
    layOutPreview(feed, bgimageView()->frame());

    feedTextView()->setMutiStyleTextViewWithMutiText(feed_text ? *feed_text : KXComMutiText());
    // Handlers are set again on every reload, so they always call into this cell.
    feedTextView()->setClickOnlinkText(
        [this](KXComMutiStyleTextView&, const std::shared_ptr<KXComMutiTextRun>& run) {
            openPreviewText(run);
        });
}

void KXComSysCommentCell::layOutPreview(const std::shared_ptr<CommunityFeed>& feed, lx::Rect box) {
    KXComNoticePreview::Parts parts{*feedCreatorView_, *feedImgView_, *feedTextView()};
    // The author line is laid out in the highlighted style across the content width.
    KXComNoticePreview::layOut(parts, feed, box, content_view()->bounds().width(),
                               KXComNoticePreview::AuthorStyle::Highlighted);
    feedCreatorView_->setClickOnlinkText(
        [this](KXComMutiStyleTextView&, const std::shared_ptr<KXComMutiTextRun>& run) {
            openPreviewAuthor(run);
        });
}

void KXComSysCommentCell::didClickOnReplyButton() {
    // Nothing happens when the delegate is gone or no comment has been loaded.
    auto target = delegate.lock();
    if (target && comment())
        target->customObj_clickOnComment_feed(*this, comment(), comment()->feed);
}

void KXComSysCommentCell::onCommentLink(const std::shared_ptr<KXComMutiTextRun>& run) {
    // The reply prefix is the only mention the list marks in a comment.
    if (std::dynamic_pointer_cast<KXComMutiTextRunClickUser>(run))
        turnToUserCenterWithUser(comment() ? comment()->reply_user : nullptr);
    else if (std::dynamic_pointer_cast<KXComMutiTextRunURL>(run))
        turnToWebViewWithUrlString(run->text());
}

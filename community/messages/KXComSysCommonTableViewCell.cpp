#include "community/messages/KXComSysCommonTableViewCell.h"

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiTextRunClickUser.h"
#include "community/feeds/KXComMutiTextRunTopic.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComNoticePreview.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityFeed.h"

KXComSysCommonTableViewCell::KXComSysCommonTableViewCell(lx::TableViewCellStyle style,
                                                         std::string reuse_identifier,
                                                         lx::Size cell_size)
    : KXComTableViewCell(style, std::move(reuse_identifier)) {
    const double width = cell_size.width;
    set_frame(lx::Rect(0, 0, width, frame().height()));
    setCustomSpace(2);
    auto content = content_view();
    // The rows lay out against the content's width before the table first lays them out.
    content->set_frame(bounds());

    portrait_ = KXComImageView::imageViewClassName()(lx::Rect(10, 10, 30, 30));
    portrait_->set_user_interaction_enabled(true);
    portrait_->set_corner_radius(portrait_->frame().width() / 2);
    portrait_->set_clips_to_bounds(true);
    portrait_->add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>(
        [this](lx::GestureRecognizer&) { didSelectedUser(); }));
    content->add_subview(portrait_);

    userNameLabel_ = lx::View::make<lx::Label>(lx::Rect(50, 10, width - 180, 30));
    userNameLabel_->set_font(KXComResources::font(14));
    userNameLabel_->set_text_color(KXComTools::colorWithHexString("#333333"));
    content->add_subview(userNameLabel_);

    timeLabel_ =
        lx::View::make<lx::Label>(lx::Rect(50 + userNameLabel_->frame().width(), 10, 120, 30));
    timeLabel_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    timeLabel_->set_text_alignment(lx::TextAlignment::Right);
    timeLabel_->set_font(KXComResources::font(10));
    content->add_subview(timeLabel_);

    bgimageView_ = lx::View::make<lx::ImageView>(
        lx::Rect(50, userNameLabel_->frame().max_y(), width - 60, 100));
    bgimageView_->set_user_interaction_enabled(true);
    bgimageView_->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    bgimageViewTapGesture_ = std::make_shared<lx::TapGestureRecognizer>(
        [this](lx::GestureRecognizer&) { handleGesture(); });
    bgimageView_->add_gesture_recognizer(bgimageViewTapGesture_);
    content->add_subview(bgimageView_);

    // A sibling over the box, so taps inside the text go to its own link handler.
    feedTextView_ = lx::View::make<KXComMutiStyleTextView>(
        lx::Rect(50, bgimageView_->frame().y() + 10, width - 60, 80));
    feedTextView_->set_background_color(lx::Color::clear());
    content->add_subview(feedTextView_);

    content->set_background_color(lx::Color::white());
}

KXComSysCommonTableViewCell::~KXComSysCommonTableViewCell() {
    bgimageView_->remove_gesture_recognizer(bgimageViewTapGesture_);
}

void KXComSysCommonTableViewCell::reloadCellWithObj_timeString_mutiText_feedMutiText(
    const std::shared_ptr<CommunityObject>&,
    const std::string&,
    const std::shared_ptr<KXComMutiText>&,
    const std::shared_ptr<KXComMutiText>&) {}

void KXComSysCommonTableViewCell::didSelectedUser() {
    turnToUserCenterWithUser(comment_ ? comment_->creator : nullptr);
}

std::shared_ptr<CommunityFeed> KXComSysCommonTableViewCell::previewFeed() const {
    return comment_ ? comment_->feed : nullptr;
}

void KXComSysCommonTableViewCell::handleGesture() {
    if (auto target = delegate.lock())
        target->customObj_clickOnFeedText(*this, previewFeed());
}

void KXComSysCommonTableViewCell::turnToUserCenterWithUser(
    const std::shared_ptr<CommunityUser>& user) {
    if (auto target = delegate.lock())
        target->customObj_clickOnUser(*this, user);
}

void KXComSysCommonTableViewCell::turnToTopicViewWithTopic(
    const std::shared_ptr<CommunityTopic>& topic) {
    if (auto target = delegate.lock())
        target->customObj_clickOnTopic(*this, topic);
}

void KXComSysCommonTableViewCell::turnToWebViewWithUrlString(const std::string& url) {
    if (auto target = delegate.lock())
        target->customObj_clickOnURL(*this, url);
}

void KXComSysCommonTableViewCell::openPreviewAuthor(const std::shared_ptr<KXComMutiTextRun>& run) {
    turnToUserCenterWithUser(KXComNoticePreview::mentionedUser(previewFeed(), run));
}

void KXComSysCommonTableViewCell::openPreviewText(const std::shared_ptr<KXComMutiTextRun>& run) {
    auto feed = previewFeed();
    if (std::dynamic_pointer_cast<KXComMutiTextRunClickUser>(run))
        turnToUserCenterWithUser(KXComNoticePreview::mentionedUser(feed, run));
    else if (std::dynamic_pointer_cast<KXComMutiTextRunTopic>(run))
        turnToTopicViewWithTopic(feed ? feed->relatedTopicWithTopicName(run->text()) : nullptr);
    else
        handleGesture();
}

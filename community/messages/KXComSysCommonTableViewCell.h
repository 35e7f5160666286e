#pragma once

#include <memory>
#include <string>

#include "community/foundation/KXComTableViewCell.h"
#include "platform/graphics/Geometry.h"

class CommunityComment;
class CommunityFeed;
class CommunityObject;
class CommunityTopic;
class CommunityUser;
class KXComClickActionDelegate;
class KXComImageView;
class KXComMutiStyleTextView;
class KXComMutiText;
class KXComMutiTextRun;
namespace lx {
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace lx

// The row of the notice lists that tell the login user that somebody acted on a post: the
// acting user's portrait and name, the time and a grey preview box with the post's rich text.
// It builds those views at their default places; subclasses fill and re-lay them in their
// reload step. Taps go to `delegate` (the list screen); with no delegate they do nothing.
// Main thread only.
class KXComSysCommonTableViewCell : public KXComTableViewCell {
public:
    // Only the width of `cell_size` is used.
    KXComSysCommonTableViewCell(lx::TableViewCellStyle style,
                                std::string reuse_identifier,
                                lx::Size cell_size);
    ~KXComSysCommonTableViewCell() override;
    const char* class_name() const override { return "KXComSysCommonTableViewCell"; }

    // Fills the row with its record (a comment or a like), the ready time text, the notice's
    // own rich text and the post's. The base shows nothing of its own.
    virtual void reloadCellWithObj_timeString_mutiText_feedMutiText(
        const std::shared_ptr<CommunityObject>& object,
        const std::string& time_text,
        const std::shared_ptr<KXComMutiText>& text,
        const std::shared_ptr<KXComMutiText>& feed_text);

    // The portrait's tap: the comment's creator.
    virtual void didSelectedUser();
    // The preview box's tap (outside the post's text): the post the row shows.
    void handleGesture();
    void turnToUserCenterWithUser(const std::shared_ptr<CommunityUser>& user);
    void turnToTopicViewWithTopic(const std::shared_ptr<CommunityTopic>& topic);
    void turnToWebViewWithUrlString(const std::string& url);

    std::weak_ptr<KXComClickActionDelegate> delegate;

    const std::shared_ptr<CommunityComment>& comment() const { return comment_; }
    const std::shared_ptr<KXComImageView>& portrait() const { return portrait_; }
    const std::shared_ptr<lx::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<lx::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<KXComMutiStyleTextView>& feedTextView() const { return feedTextView_; }
    const std::shared_ptr<lx::ImageView>& bgimageView() const { return bgimageView_; }

protected:
    void setComment(std::shared_ptr<CommunityComment> comment) { comment_ = std::move(comment); }
    // The post that a tap on the preview box opens; rows of other records name their own.
    virtual std::shared_ptr<CommunityFeed> previewFeed() const;
    // Taps in the preview: a mention opens that user of the post (else its author), a topic the
    // post's topic; any other tap on the text opens the post.
    void openPreviewAuthor(const std::shared_ptr<KXComMutiTextRun>& run);
    void openPreviewText(const std::shared_ptr<KXComMutiTextRun>& run);

private:
    std::shared_ptr<KXComImageView> portrait_;
    std::shared_ptr<lx::Label> userNameLabel_;
    std::shared_ptr<lx::Label> timeLabel_;
    std::shared_ptr<KXComMutiStyleTextView> feedTextView_;
    std::shared_ptr<lx::ImageView> bgimageView_;
    std::shared_ptr<CommunityComment> comment_;
    std::shared_ptr<lx::TapGestureRecognizer> bgimageViewTapGesture_;
};

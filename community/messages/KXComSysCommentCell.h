#pragma once

#include <memory>
#include <string>

#include "community/messages/KXComSysCommonTableViewCell.h"

class CommunityRemoteImageView;
namespace lx {
class Button;
}

// One row of the received and sent comment lists: who wrote the comment and when, its text
// (with the reply prefix when it answers another user) and a grey preview of the post: its
// author, its first picture when it has pictures, and its text, or the removed-post text.
// Every reload lays out the whole row again from the record. On the received list a small
// reply button asks the list to answer the comment. Main thread only.
class KXComSysCommentCell : public KXComSysCommonTableViewCell {
public:
    KXComSysCommentCell(lx::TableViewCellStyle style,
                        std::string reuse_identifier,
                        lx::Size cell_size);
    const char* class_name() const override { return "KXComSysCommentCell"; }

    // `object` is the CommunityComment; `text` is absent for a comment without content.
    void reloadCellWithObj_timeString_mutiText_feedMutiText(
        const std::shared_ptr<CommunityObject>& object,
        const std::string& time_text,
        const std::shared_ptr<KXComMutiText>& text,
        const std::shared_ptr<KXComMutiText>& feed_text) override;

    // The reply button's tap: the delegate answers the comment.
    void didClickOnReplyButton();

    // The sent list hides it; a reload keeps whatever the list set.
    const std::shared_ptr<lx::Button>& replyButton() const { return replyButton_; }
    const std::shared_ptr<KXComMutiStyleTextView>& commentTextView() const {
        return commentTextView_;
    }
    const std::shared_ptr<KXComMutiStyleTextView>& feedCreatorView() const {
        return feedCreatorView_;
    }
    const std::shared_ptr<CommunityRemoteImageView>& feedImgView() const { return feedImgView_; }
    lx::Size cellSize() const { return cellSize_; }

private:
    void layOutPreview(const std::shared_ptr<CommunityFeed>& feed, lx::Rect box);
    void onCommentLink(const std::shared_ptr<KXComMutiTextRun>& run);

    std::shared_ptr<lx::Button> replyButton_;
    std::shared_ptr<KXComMutiStyleTextView> commentTextView_;
    std::shared_ptr<KXComMutiStyleTextView> feedCreatorView_;
    std::shared_ptr<CommunityRemoteImageView> feedImgView_;
    lx::Size cellSize_;
};

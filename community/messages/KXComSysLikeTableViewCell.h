#pragma once

#include <memory>
#include <string>

#include "community/messages/KXComSysCommonTableViewCell.h"

class CommunityLike;
class CommunityRemoteImageView;

// One received like: who liked and when, the fixed line "赞了这条评论" and a grey preview of
// the liked post (its author, its first picture when it has pictures, its text). Main thread.
class KXComSysLikeTableViewCell : public KXComSysCommonTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cellID";

    KXComSysLikeTableViewCell(lx::TableViewCellStyle style,
                              std::string reuse_identifier,
                              lx::Size cell_size);
    const char* class_name() const override { return "KXComSysLikeTableViewCell"; }

    // `object` is the CommunityLike; the notice's own text is not used.
    void reloadCellWithObj_timeString_mutiText_feedMutiText(
        const std::shared_ptr<CommunityObject>& object,
        const std::string& time_text,
        const std::shared_ptr<KXComMutiText>& text,
        const std::shared_ptr<KXComMutiText>& feed_text) override;

    // The portrait's tap: the user who liked.
    void didSelectedUser() override;

    const std::shared_ptr<CommunityLike>& like() const { return like_; }
    const std::shared_ptr<lx::Label>& commentTextView() const { return commentTextView_; }
    const std::shared_ptr<KXComMutiStyleTextView>& feedCreatorView() const {
        return feedCreatorView_;
    }
    const std::shared_ptr<CommunityRemoteImageView>& feedImgView() const { return feedImgView_; }

protected:
    std::shared_ptr<CommunityFeed> previewFeed() const override;

private:
    std::shared_ptr<CommunityLike> like_;
    std::shared_ptr<lx::Label> commentTextView_;
    std::shared_ptr<KXComMutiStyleTextView> feedCreatorView_;
    std::shared_ptr<CommunityRemoteImageView> feedImgView_;
    lx::Size cellSize_;
};

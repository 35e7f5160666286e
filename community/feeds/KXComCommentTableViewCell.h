#pragma once

#include <functional>
#include <memory>

#include "community/foundation/KXComTableViewCell.h"

class CommunityComment;
class CommunityUser;
class KXComClickActionDelegate;
class KXComGridView;
class KXComImageView;
class KXComMutiStyleTextView;
class KXComMutiText;
namespace lx {
class Button;
class Label;
}  // namespace lx

// The row of one comment under a post: the commenter's round portrait, name and time, the
// comment's rich text (led by "回复@name：" for a reply), its pictures and a like button with
// the count. Laid out in code for the detail screen's row heights: the text starts at y 52
// and is as wide as the screen less 70; the row is the text's height + 62, + 92 with pictures.
// It only reports taps to its delegate and blocks. Main thread.
class KXComCommentTableViewCell : public KXComTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KXComCommentTableViewCell";
    static constexpr double kTextTop = 52;
    static constexpr double kTextX = 57;

    explicit KXComCommentTableViewCell(double width);
    const char* class_name() const override { return "KXComCommentTableViewCell"; }

    // Fills the row; `text` is the comment's rich text, laid out by the detail screen.
    void reloadWithComment_commentStyleView(const std::shared_ptr<CommunityComment>& comment,
                                            const std::shared_ptr<KXComMutiText>& text);

    std::weak_ptr<KXComClickActionDelegate> delegate;
    std::function<void(const std::shared_ptr<CommunityComment>&)> clickOnUserportrait;
    std::function<void(const std::shared_ptr<CommunityComment>&)> clickOnCommentContent;

    const std::shared_ptr<CommunityComment>& comment() const { return comment_; }
    const std::shared_ptr<KXComImageView>& portrait() const { return portrait_; }
    const std::shared_ptr<lx::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<lx::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<KXComMutiStyleTextView>& commentTextView() const {
        return commentTextView_;
    }
    const std::shared_ptr<lx::Button>& likeButton() const { return likeButton_; }
    const std::shared_ptr<lx::Label>& likeCountLabel() const { return likeCountLabel_; }
    const std::shared_ptr<KXComGridView>& commentImageView() const { return commentImageView_; }

    // Taps, as the row's gestures and button send them. A user that is not given stands for
    // the commenter.
    void tapOnUser(const std::shared_ptr<CommunityUser>& user);
    void tapOnUrlString(const std::string& url);
    void tapOnCommentContent();
    void onClickLikeButton();

private:
    void awakeFromNib(double width);

    std::shared_ptr<KXComImageView> portrait_;
    std::shared_ptr<lx::Label> nameLabel_;
    std::shared_ptr<lx::Label> timeLabel_;
    std::shared_ptr<KXComMutiStyleTextView> commentTextView_;
    std::shared_ptr<lx::Button> likeButton_;
    std::shared_ptr<lx::Label> likeCountLabel_;
    std::shared_ptr<KXComGridView> commentImageView_;
    std::shared_ptr<CommunityComment> comment_;
};

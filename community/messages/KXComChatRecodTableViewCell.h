#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/ui/TableViewCell.h"

class CommunityPrivateMessage;
class KXComImageView;
class KXComMutiStyleTextView;
class KXComMutiText;
namespace lx {
class ImageView;
class Label;
}  // namespace lx

// One message of a private chat: the sender's avatar, a speech bubble with the text and the
// message's time under it. Each side (received on the left, sent on the right) is a subclass
// that places the parts. Main thread only.
class KXComChatRecodTableViewCell : public lx::TableViewCell {
public:
    explicit KXComChatRecodTableViewCell(std::string reuse_identifier);
    const char* class_name() const override { return "KXComChatRecodTableViewCell"; }

    // Fills the avatar, the time and the text; subclasses then lay them out in `cell_size`.
    virtual void reloadTabelViewCellWithMessage_mutiText_cellSize(
        const std::shared_ptr<CommunityPrivateMessage>& message,
        const std::shared_ptr<KXComMutiText>& text,
        lx::Size cell_size);

    // Runs when the avatar is tapped.
    std::function<void()> clickOnUser;

    const std::shared_ptr<KXComImageView>& iconImaeView() const { return iconImaeView_; }
    const std::shared_ptr<lx::ImageView>& bgImageView() const { return bgImageView_; }
    const std::shared_ptr<KXComMutiStyleTextView>& chatContentView() const {
        return chatContentView_;
    }
    const std::shared_ptr<lx::Label>& dateLabel() const { return dateLabel_; }

    // The text's size rounded up to whole points, so that its bubble and its row lie on whole
    // device pixels: the bubble's caps stay sharp and its copy is made of the picture's own
    // pixels rather than filtered ones.
    static lx::Size bubbleTextSize(const std::shared_ptr<KXComMutiText>& text);

    static constexpr double imageWidth = 45;
    static constexpr double dateLabelHeight = 30;

protected:
    // The bubble picture, stretched between its caps.
    void setBubbleImage(const std::string& name);
    // Places avatar, bubble, text and time for a text of `text_size`.
    void layOut(lx::Rect avatar,
                lx::Rect bubble,
                lx::Point text_origin,
                lx::Size text_size,
                lx::Rect date);

private:
    std::shared_ptr<KXComImageView> iconImaeView_;
    std::shared_ptr<lx::ImageView> bgImageView_;
    std::shared_ptr<KXComMutiStyleTextView> chatContentView_;
    std::shared_ptr<lx::Label> dateLabel_;
};

/*
 * Lays out a sent message on the right of its row. The base class fills the avatar, time and text.
 * This subclass then puts the avatar against the right edge, the blue bubble to its left sized
 * from the rounded text size, and the right-aligned time under the bubble.
 */
#include "community/messages/KXComChatSendTableViewCell.h"

#include "community/feeds/KXComMutiText.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kImageRight = 10;

}  // namespace

KXComChatSendTableViewCell::KXComChatSendTableViewCell()
    : KXComChatRecodTableViewCell(kReuseIdentifier) {
    setBubbleImage("kx_forum_chat_bg_blue");
    dateLabel()->set_text_alignment(lx::TextAlignment::Right);
}

void KXComChatSendTableViewCell::reloadTabelViewCellWithMessage_mutiText_cellSize(
    const std::shared_ptr<CommunityPrivateMessage>& message,
    const std::shared_ptr<KXComMutiText>& text,
    lx::Size cell_size) {
    KXComChatRecodTableViewCell::reloadTabelViewCellWithMessage_mutiText_cellSize(message, text,
                                                                                  cell_size);
    const double width = cell_size.width;
    const lx::Size size = bubbleTextSize(text);
    // The bubble ends half a margin before the avatar.
    const double gap = kImageRight * 1.5 + imageWidth;
    // Example: width 375 and text 200×40 give gap 60 and a bubble at x 83 that is 232 wide and 70
    // high. It ends at 315, five points before the avatar at 375 − 10 − 45 = 320.
    const lx::Rect bubble(width - size.width - 32 - gap, 10, size.width + 32, size.height + 30);
    // The time starts at the bubble's bottom (y 80 here) and spans width − 127, so 248 points on a
    // 375-wide row.
    layOut(lx::Rect(width - kImageRight - imageWidth, 10, imageWidth, imageWidth), bubble,
           lx::Point(15, 15), size, lx::Rect(47, bubble.max_y(), width - 127, dateLabelHeight));
}

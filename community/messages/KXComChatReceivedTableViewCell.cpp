/*
 * Places a received chat row's parts: the base fills avatar, date and text first, then the bubble
 * is sized from the measured text and avatar, bubble and date are laid out from the left.
 */
#include "community/messages/KXComChatReceivedTableViewCell.h"

#include "community/feeds/KXComMutiText.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kImageLeft = 10;
// The bubble starts half a margin past the avatar.
constexpr double kBubbleX = kImageLeft * 1.5 + KXComChatRecodTableViewCell::imageWidth;

}  // namespace

KXComChatReceivedTableViewCell::KXComChatReceivedTableViewCell()
    : KXComChatRecodTableViewCell(kReuseIdentifier) {
    setBubbleImage("kx_forum_chat_bg_white");
    dateLabel()->set_text_alignment(lx::TextAlignment::Left);
}

void KXComChatReceivedTableViewCell::reloadTabelViewCellWithMessage_mutiText_cellSize(
    const std::shared_ptr<CommunityPrivateMessage>& message,
    const std::shared_ptr<KXComMutiText>& text,
    lx::Size cell_size) {
    // The base fills the content before the frames are set.
    KXComChatRecodTableViewCell::reloadTabelViewCellWithMessage_mutiText_cellSize(message, text,
                                                                                  cell_size);
    const lx::Size size = bubbleTextSize(text);
    // Text sits at (18, 15) inside the bubble, so the extra 32 and 30 leave 18 left, 14 right and
    // 15 above and below.
    const lx::Rect bubble(kBubbleX, 10, size.width + 32, size.height + 30);
    // The date runs under the bubble's bottom from x 75, as wide as the cell less 60.
    layOut(lx::Rect(kImageLeft, 10, imageWidth, imageWidth), bubble, lx::Point(18, 15), size,
           lx::Rect(75, bubble.max_y(), cell_size.width - 60, dateLabelHeight));
}

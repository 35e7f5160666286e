/*
 * Reuses all of the base's views and overrides only the reload, to place them on its side.
 */
#pragma once

#include "community/messages/KXComChatRecodTableViewCell.h"

// A chat row of the other user's messages, on the left.
class KXComChatReceivedTableViewCell : public KXComChatRecodTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "leftcellID";

    KXComChatReceivedTableViewCell();
    const char* class_name() const override { return "KXComChatReceivedTableViewCell"; }

    void reloadTabelViewCellWithMessage_mutiText_cellSize(
        const std::shared_ptr<CommunityPrivateMessage>& message,
        const std::shared_ptr<KXComMutiText>& text,
        lx::Size cell_size) override;
};

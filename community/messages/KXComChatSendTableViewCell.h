#pragma once

#include "community/messages/KXComChatRecodTableViewCell.h"

// A chat row of the login user's messages, on the right.
class KXComChatSendTableViewCell : public KXComChatRecodTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "rightCellID";

    KXComChatSendTableViewCell();
    const char* class_name() const override { return "KXComChatSendTableViewCell"; }

    void reloadTabelViewCellWithMessage_mutiText_cellSize(
        const std::shared_ptr<CommunityPrivateMessage>& message,
        const std::shared_ptr<KXComMutiText>& text,
        lx::Size cell_size) override;
};

// The author's medal beside the name (the medal part of KXComFeedsTableViewCell).
#include "community/feeds/KXComFeedsTableViewCell.h"

void KXComFeedsTableViewCell::layoutMedalViews() {
    double room = feedStyle_ ? feedStyle_->nameLabelWidth() : 0;
    if (feedStyle_ && feedStyle_->isDetailFeed())
        room -= 20;
    medals_->layout(*nameLabel_, room, content_view()->bounds().width());
}

void KXComFeedsTableViewCell::imageViewLoadedImage(CommunityRemoteImageView&) {
    layoutMedalViews();
}

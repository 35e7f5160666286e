#pragma once

#include <memory>

#include "community/foundation/KXComTableViewCell.h"

class CommunityNotification;
class KXComImageView;
class KXComMutiStyleTextView;
class KXComMutiText;
namespace lx {
class Label;
}

// One administrator notice: the sender's avatar and name, the time and the notice's text. Its
// links do not react to taps. Main thread only.
class KXComSysNotificationCell : public KXComTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cellId";

    // `width` is the table's width when the row is made.
    KXComSysNotificationCell(lx::TableViewCellStyle style, double width);
    const char* class_name() const override { return "KXComSysNotificationCell"; }

    // Fills and lays out the row for a table `view_width` wide.
    void reloadCellWithNotification_styleView_viewWidth(
        const std::shared_ptr<CommunityNotification>& notification,
        const std::shared_ptr<KXComMutiText>& text,
        double view_width);

    const std::shared_ptr<KXComImageView>& portrait() const { return portrait_; }
    const std::shared_ptr<lx::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<lx::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<KXComMutiStyleTextView>& contentTextView() const {
        return contentTextView_;
    }

private:
    std::shared_ptr<KXComImageView> portrait_;
    std::shared_ptr<lx::Label> userNameLabel_;
    std::shared_ptr<lx::Label> timeLabel_;
    std::shared_ptr<KXComMutiStyleTextView> contentTextView_;
};

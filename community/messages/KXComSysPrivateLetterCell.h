#pragma once

#include <memory>

#include "community/foundation/KXComTableViewCell.h"
#include "platform/graphics/Geometry.h"

class CommunityPrivateLetter;
class KXComImageView;
namespace lx {
class ImageView;
class Label;
}  // namespace lx

// One conversation of the private letters list: the other user's avatar and name, the time of
// the last change, the last message and a red badge with the unread count. Main thread only.
class KXComSysPrivateLetterCell : public KXComTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cellID";

    KXComSysPrivateLetterCell(lx::TableViewCellStyle style,
                              std::string reuse_identifier,
                              lx::Size cell_size);
    const char* class_name() const override { return "KXComSysPrivateLetterCell"; }

    void reloadCellWithPrivateLetter(const std::shared_ptr<CommunityPrivateLetter>& letter);

    const std::shared_ptr<KXComImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<lx::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<lx::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<lx::Label>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<lx::Label>& redDotLabel() const { return redDotLabel_; }

private:
    std::shared_ptr<KXComImageView> iconImageView_;
    std::shared_ptr<lx::ImageView> verifiedView_;
    std::shared_ptr<lx::Label> nameLabel_;
    std::shared_ptr<lx::Label> dateLabel_;
    std::shared_ptr<lx::Label> detailLabel_;
    std::shared_ptr<lx::Label> redDotLabel_;
};

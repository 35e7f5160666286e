#pragma once

#include <memory>
#include <string>

#include "community/foundation/KXComTableViewCell.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace lx {
class ImageView;
class Label;
}  // namespace lx

// A row of the notices hub: an icon, a title, a red dot while that kind has unread notices,
// and an arrow. Main thread only.
class KXComNoticeListTableViewCell : public KXComTableViewCell {
public:
    KXComNoticeListTableViewCell(lx::TableViewCellStyle style,
                                 std::string reuse_identifier,
                                 lx::Size cell_size);
    const char* class_name() const override { return "KXComNoticeListTableViewCell"; }

    void reloadCellWithImage_title_isNotice(lx::ImageRef image,
                                            const std::string& title,
                                            bool is_notice);

    const std::shared_ptr<lx::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<lx::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<lx::ImageView>& noticeIndicator() const { return noticeIndicator_; }

private:
    std::shared_ptr<lx::ImageView> iconImageView_;
    std::shared_ptr<lx::Label> titleLabel_;
    std::shared_ptr<lx::ImageView> noticeIndicator_;
};

#pragma once

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace lx {
class ImageView;
class Label;
}  // namespace lx

// One platform of the share panel: its icon over its name; a tap reports `index`.
class KXComCollectionViewCell : public lx::View {
public:
    explicit KXComCollectionViewCell(lx::Rect frame);
    const char* class_name() const override { return "KXComCollectionViewCell"; }

    int index = 0;
    std::function<void(int)> didSelectedIndex;

    const std::shared_ptr<lx::ImageView>& portrait() const { return portrait_; }
    const std::shared_ptr<lx::Label>& titleLabel() const { return titleLabel_; }

    void didSelectedAtIndex();

private:
    std::shared_ptr<lx::ImageView> portrait_;
    std::shared_ptr<lx::Label> titleLabel_;
};

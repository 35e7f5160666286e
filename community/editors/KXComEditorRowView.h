#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

namespace lx {
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace lx

// A row of the post editor's column: a mark, a text and a trailing arrow, 15 points in from
// each side. A tap runs `tapped`; a touch greys the row until it ends, then it takes its resting
// background again. The place row and the topic row are this row with their own texts.
class KXComEditorRowView : public lx::View {
public:
    const std::shared_ptr<lx::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<lx::Label>& label() const { return label_; }
    const std::shared_ptr<lx::ImageView>& indicatorView() const { return indicatorView_; }

    void touches_began(const lx::Touch& touch) override;
    void touches_ended(const lx::Touch& touch) override;
    void touches_cancelled(const lx::Touch& touch) override;

protected:
    KXComEditorRowView(lx::Rect frame, const std::string& mark, const std::string& indicator);

    virtual void tapped() = 0;
    virtual lx::Color restingBackground() const = 0;
    virtual bool greysOnTouch() const { return true; }

    void doRelayoutChildControlsWithFrame(lx::Rect frame);

private:
    void restoreBackground();

    std::shared_ptr<lx::ImageView> imageView_;
    std::shared_ptr<lx::Label> label_;
    std::shared_ptr<lx::ImageView> indicatorView_;
    std::shared_ptr<lx::TapGestureRecognizer> tap_;
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

namespace lx {
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace lx

// The place row of the post editor: a pin, the place's name (or a prompt) and an arrow. A tap
// runs `locationBlock`; a touch greys the row until it ends.
class KXComLocationView : public lx::View {
public:
    explicit KXComLocationView(lx::Rect frame = {});

    const char* class_name() const override { return "KXComLocationView"; }

    // A text (in "#008bea", or "#b5b5b5" when empty) or, with none, the prompt "地理位置".
    void relayoutChildControlsWithLocation(const std::optional<std::string>& location);

    std::function<void()> locationBlock;
    // The background to return to after a touch; white when unset.
    std::optional<lx::Color> locationbackgroudColor;

    const std::shared_ptr<lx::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<lx::Label>& label() const { return label_; }
    const std::shared_ptr<lx::ImageView>& indicatorView() const { return indicatorView_; }

    void touches_began(const lx::Touch& touch) override;
    void touches_ended(const lx::Touch& touch) override;
    void touches_cancelled(const lx::Touch& touch) override;

private:
    void doRelayoutChildControlsWithFrame(lx::Rect frame);
    void restoreBackground();

    std::shared_ptr<lx::ImageView> imageView_;
    std::shared_ptr<lx::Label> label_;
    std::shared_ptr<lx::ImageView> indicatorView_;
    std::shared_ptr<lx::TapGestureRecognizer> tap_;
};

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/BarButtonItem.h"

class KXComButton;

// A bar item of the community screens whose custom view is (or holds) a KXComButton, so callers
// can resize the button. Every maker answers nothing for an empty name or title.
class KXComBarButtonItem : public lx::BarButtonItem {
public:
    using Action = std::function<void()>;

    // The item's custom view is the button of the named picture.
    static std::shared_ptr<KXComBarButtonItem> initWithNormalImageName_target_action(
        const std::string& name,
        Action action);
    // The custom view is a plain button of the picture's bounds that also runs the action and
    // holds the picture button, so the tap area can be larger than the picture.
    static std::shared_ptr<KXComBarButtonItem> initWithNormalImageNameWithBackItem_target_action(
        const std::string& name,
        Action action);
    // A 65 x 35 button with the title in "#4A90E2" (grey while pressed).
    static std::shared_ptr<KXComBarButtonItem> initWithTitle_target_action(const std::string& title,
                                                                           Action action);
    static std::shared_ptr<KXComBarButtonItem> initWithCustomView(std::shared_ptr<lx::View> view);

    KXComBarButtonItem() : lx::BarButtonItem(Kind::CustomView) {}

    const std::shared_ptr<KXComButton>& customButtonView() const { return custom_button_; }

    // The frame last set, which the picture button takes too. Nothing in the application sets
    // it yet.
    lx::Rect itemFrame() const { return item_frame_; }
    void setItemFrame(lx::Rect frame);

private:
    std::shared_ptr<KXComButton> custom_button_;
    lx::Rect item_frame_;
};

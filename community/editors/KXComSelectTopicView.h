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

// A topic row for a post: a "#" mark, the topic's name (or a prompt) and an arrow, laid out as
// the place row (KXComLocationView). A tap runs `topicBlock`; a touch greys the row until it
// ends, unless the row is dimmed. Nothing in the application creates it yet; kept for an
// editor that lets the writer pick the post's topic from a row (the post editor picks from its
// tool bar). The widget gallery shows it.
class KXComSelectTopicView : public lx::View {
public:
    explicit KXComSelectTopicView(lx::Rect frame = {});

    const char* class_name() const override { return "KXComSelectTopicView"; }

    // A topic's name (in "#008bea" with the highlighted mark, or "#b5b5b5" when empty) or, with
    // none, the prompt "所属话题".
    void relayoutChildControlsWithTopic(const std::optional<std::string>& topic);

    std::function<void()> topicBlock;
    // The background to return to after a touch; white when unset.
    std::optional<lx::Color> topicbackgroudColor;
    // A dimmed row takes taps without greying.
    bool isDimmed = false;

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

#pragma once

#include <functional>
#include <optional>
#include <string>

#include "community/editors/KXComEditorRowView.h"
#include "platform/graphics/Color.h"

// A topic row for a post: a "#" mark, the topic's name (or a prompt) and an arrow, laid out as
// the place row (KXComLocationView). A tap runs `topicBlock`; a touch greys the row until it
// ends, unless the row is dimmed. Nothing in the application creates it yet; kept for an
// editor that lets the writer pick the post's topic from a row (the post editor picks from its
// tool bar). The widget gallery shows it.
class KXComSelectTopicView : public KXComEditorRowView {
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

private:
    void tapped() override;
    lx::Color restingBackground() const override;
    bool greysOnTouch() const override { return !isDimmed; }
};

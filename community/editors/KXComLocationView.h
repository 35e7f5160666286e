#pragma once

#include <functional>
#include <optional>
#include <string>

#include "community/editors/KXComEditorRowView.h"
#include "platform/graphics/Color.h"

// The place row of the post editor: a pin, the place's name (or a prompt) and an arrow. A tap
// runs `locationBlock`; a touch greys the row until it ends.
class KXComLocationView : public KXComEditorRowView {
public:
    explicit KXComLocationView(lx::Rect frame = {});

    const char* class_name() const override { return "KXComLocationView"; }

    // A text (in "#008bea", or "#b5b5b5" when empty) or, with none, the prompt "地理位置".
    void relayoutChildControlsWithLocation(const std::optional<std::string>& location);

    std::function<void()> locationBlock;
    // The background to return to after a touch; white when unset.
    std::optional<lx::Color> locationbackgroudColor;

private:
    void tapped() override;
    lx::Color restingBackground() const override;
};

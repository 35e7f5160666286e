/*
 * Fills the editor's place row. relayoutChildControlsWithLocation sets the label's text and colour
 * and lays the row out again, tapped forwards to locationBlock, and restingBackground gives the
 * colour the row returns to after a touch.
 */
#include "community/editors/KXComLocationView.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

KXComLocationView::KXComLocationView(lx::Rect frame)
    : KXComEditorRowView(frame, "kx_forum_location", "kx_forum_arrow_gray") {}

void KXComLocationView::relayoutChildControlsWithLocation(
    const std::optional<std::string>& location) {
    if (location) {
        label()->set_text(*location);
        // A present but empty string shows as empty text in the grey prompt colour, not as the
        // prompt text.
        label()->set_text_color(
            KXComTools::colorWithHexString(location->empty() ? "#b5b5b5" : "#008bea"));
    } else {
        label()->set_text(KXComResources::string("kx_com_locationview_prompt", "地理位置"));
        label()->set_text_color(KXComTools::colorWithHexString("#b5b5b5"));
    }
    doRelayoutChildControlsWithFrame(bounds());
}

void KXComLocationView::tapped() {
    if (locationBlock)
        locationBlock();
}

lx::Color KXComLocationView::restingBackground() const {
    return locationbackgroudColor.value_or(lx::Color::white());
}

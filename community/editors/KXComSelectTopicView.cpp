/*
 * Fills the shared editor row with a topic by setting the mark's image, the name or the prompt,
 * and the text colour, then laying the row out again. A tap goes to topicBlock, and the resting
 * colour and touch greying come from the row's overrides.
 */
#include "community/editors/KXComSelectTopicView.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

KXComSelectTopicView::KXComSelectTopicView(lx::Rect frame)
    : KXComEditorRowView(frame, "kx_edit_#_normal", "kx_edit_!_heilight") {}

void KXComSelectTopicView::relayoutChildControlsWithTopic(const std::optional<std::string>& topic) {
    // An empty name shows as empty text with the grey mark and colour; only a missing topic brings
    // the prompt.
    const bool named = topic && !topic->empty();
    imageView()->set_image(
        KXComResources::image(named ? "kx_edit_#_highlight" : "kx_edit_#_normal"));
    label()->set_text(topic ? *topic
                            : KXComResources::string("kx_com_selectTopicView_prompt", "所属话题"));
    label()->set_text_color(KXComTools::colorWithHexString(named ? "#008bea" : "#b5b5b5"));
    doRelayoutChildControlsWithFrame(bounds());
}

void KXComSelectTopicView::tapped() {
    if (topicBlock)
        topicBlock();
}

lx::Color KXComSelectTopicView::restingBackground() const {
    return topicbackgroudColor.value_or(lx::Color::white());
}

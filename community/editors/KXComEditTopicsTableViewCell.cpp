/*
 * Builds one row of the topic chooser at a fixed height of 45: a blue name label over a gray
 * description label, both stretching with the row's width. setWithTopic fills them from a topic,
 * and draw paints the white background and a thin bottom rule that separates the rows.
 */
#include "community/editors/KXComEditTopicsTableViewCell.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityTopic.h"

KXComEditTopicsTableViewCell::KXComEditTopicsTableViewCell(double width)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, reuseIdentifier) {
    set_frame(lx::Rect(0, 0, width, 45));
    // The name sits from y 3 to 24 and the description from 24 to 42, both inside the 45-point row
    // and inset 15 points on each side.
    labelName_ = lx::View::make<lx::Label>(lx::Rect(15, 3, width - 30, 21));
    labelName_->set_font(KXComResources::font(15.5));
    labelName_->set_text_color(KXComTools::colorWithHexString("#4A90E2"));
    labelName_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    content_view()->add_subview(labelName_);
    labelDesc_ = lx::View::make<lx::Label>(lx::Rect(15, 24, width - 30, 18));
    labelDesc_->set_font(KXComResources::font(14));
    labelDesc_->set_text_color(lx::Color::gray());
    labelDesc_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    content_view()->add_subview(labelDesc_);
}

void KXComEditTopicsTableViewCell::setWithTopic(const std::shared_ptr<CommunityTopic>& topic) {
    topic_ = topic;
    // Dequeued cells are reused, so a missing topic must clear the previous topic's texts.
    if (!topic) {
        labelName_->set_text("");
        labelDesc_->set_text("");
        return;
    }
    labelName_->set_text("#" + topic->name + "#");
    // An empty description shows a fallback string rather than leaving a blank line under the
    // name.
    labelDesc_->set_text(topic->descriptor.empty()
                             ? KXComResources::string("Topic_No_Desc", "该话题没有描述")
                             : topic->descriptor);
}

void KXComEditTopicsTableViewCell::draw(lx::Painter& painter) {
    const lx::Rect b = bounds();
    painter.fill_rect(b, lx::Color::white());
    // A 0.3-point strip along the bottom edge divides this row from the next.
    painter.fill_rect(lx::Rect(0, b.height() - 0.3, b.width(), 0.3),
                      KXComTools::colorWithHexString("#F5F6FA"));
}

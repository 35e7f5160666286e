/*
 * Draws a blocking progress overlay: a view sized to its host, holding a spinner and an optional
 * multi-line label centred in a dark rounded box. The static helpers add one over a view, fading
 * it in, and hide the topmost one not already leaving. Layout recomputes the box from the label's
 * measured text, and draw paints only the box, as the subviews draw themselves.
 */
#include "services/community/CommunityHUD.h"

#include <algorithm>

#include "platform/graphics/Painter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/widgets/ActivityIndicatorView.h"

namespace {

constexpr double padding = 16;
constexpr double spinner_side = 37;
constexpr double gap = 8;
constexpr double min_box_side = 110;
constexpr double max_text_width = 220;
constexpr double box_corner_radius = 10;

lx::Font hud_font() {
    return lx::Font::system(15);
}

}  // namespace

std::shared_ptr<CommunityHUD> CommunityHUD::showHUDAddedTo_animated(
    const std::shared_ptr<lx::View>& view,
    bool animated) {
    // Without a host view the HUD is still returned, with an empty frame and attached to nothing.
    auto hud = lx::View::make<CommunityHUD>(view ? view->bounds() : lx::Rect());
    if (!view)
        return hud;
    hud->set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    view->add_subview(hud);
    if (animated) {
        hud->set_alpha(0);
        lx::View::animate(fadeDuration, [hud] { hud->set_alpha(1); });
    }
    return hud;
}

bool CommunityHUD::hideHUDForView_animated(const std::shared_ptr<lx::View>& view, bool animated) {
    if (!view)
        return false;
    const auto& subviews = view->subviews();
    // Walked from the end, so the last-added HUD comes first; one already hiding is skipped, so a
    // second call reaches the next.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto hud = std::dynamic_pointer_cast<CommunityHUD>(*it); hud && !hud->hiding_) {
            hud->hide_animated(animated);
            return true;
        }
    }
    return false;
}

CommunityHUD::CommunityHUD(lx::Rect frame) : lx::View(frame) {
    set_background_color(lx::Color::clear());
    spinner_ =
        lx::View::make<lx::ActivityIndicatorView>(lx::Rect(0, 0, spinner_side, spinner_side));
    add_subview(spinner_);
    spinner_->start_animating();
    label_ = lx::View::make<lx::Label>();
    label_->set_font(hud_font());
    label_->set_text_color(lx::Color::white());
    label_->set_text_alignment(lx::TextAlignment::Center);
    label_->set_number_of_lines(0);
    label_->set_hidden(true);
    add_subview(label_);
}

const std::string& CommunityHUD::labelText() const {
    return label_->text();
}

void CommunityHUD::setLabelText(std::string text) {
    // An empty text hides the label, and layout then leaves out its gap and height.
    label_->set_hidden(text.empty());
    label_->set_text(std::move(text));
    set_needs_layout();
    set_needs_display();
}

void CommunityHUD::setLabelBackgroundColor(lx::Color color) {
    label_->set_background_color(color);
}

void CommunityHUD::hide_animated(bool animated) {
    // hiding_ makes a second hide a no-op and lets hideHUDForView_animated pass this HUD over.
    if (hiding_)
        return;
    hiding_ = true;
    std::weak_ptr<CommunityHUD> weak = std::static_pointer_cast<CommunityHUD>(shared_from_this());
    // The completion holds the HUD weakly, so a HUD released during the fade is not touched.
    auto remove = [weak](bool) {
        if (auto hud = weak.lock()) {
            hud->spinner_->stop_animating();
            hud->remove_from_superview();
        }
    };
    if (!animated) {
        remove(true);
        return;
    }
    lx::View::animate(
        fadeDuration, [this] { set_alpha(0); }, remove);
}

void CommunityHUD::layout_subviews() {
    const lx::Rect b = bounds();
    const std::string& text = label_->text();
    const lx::Size text_size =
        text.empty() ? lx::Size{} : lx::TextLayout::measure(text, hud_font(), max_text_width);
    // The box is at least min_box_side square and grows with the text: text 150 wide and 36 high
    // gives width 182 and content 37 + 8 + 36 = 81, so height max(110, 113) = 113.
    const double width = std::max(min_box_side, text_size.width + 2 * padding);
    const double content = spinner_side + (text.empty() ? 0 : gap + text_size.height);
    const double height = std::max(min_box_side, content + 2 * padding);
    box_ = lx::Rect(b.mid_x() - width / 2, b.mid_y() - height / 2, width, height);
    // Spinner and label are stacked as one block centred in the box: with content 81, top sits
    // 40.5 above the box's middle.
    const double top = box_.mid_y() - content / 2;
    spinner_->set_frame(lx::Rect(box_.mid_x() - spinner_side / 2, top, spinner_side, spinner_side));
    label_->set_frame(lx::Rect(box_.mid_x() - text_size.width / 2, top + spinner_side + gap,
                               text_size.width, text_size.height));
}

void CommunityHUD::draw(lx::Painter& painter) {
    painter.fill_rounded_rect(box_, box_corner_radius, lx::Color::black().with_alpha(0.75));
}

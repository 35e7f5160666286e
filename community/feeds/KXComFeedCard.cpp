/*
 * Builds the white card a post row draws on, and sizes it. addTo adds the card zero-sized at the
 * inset; place reads that inset back from the card's x, so a row 375 wide with an inset of 10 gets
 * a card 355 wide.
 */
#include "community/feeds/KXComFeedCard.h"

#include "community/foundation/KXComTools.h"

namespace KXComFeedCard {

std::shared_ptr<lx::View> addTo(lx::View& content, double inset) {
    content.set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    auto card = lx::View::make(lx::Rect(inset, 0, 0, 0));
    card->set_background_color(lx::Color::white(1));
    card->set_corner_radius(5);
    card->set_border_width(1);
    card->set_border_color(KXComTools::colorWithHexString("#EEEFF3"));
    card->set_clips_to_bounds(true);
    content.add_subview(card);
    return card;
}

void place(lx::View& card, double top, double row_width, double height) {
    const double inset = card.frame().x();
    card.set_frame(lx::Rect(inset, top, row_width - 2 * inset, height));
}

}  // namespace KXComFeedCard

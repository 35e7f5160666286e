#pragma once

#include <memory>

#include "platform/ui/View.h"

// The ground a post's row draws on, shared by the list's post cell and the detail screen's
// HTML body cell: the list's grey behind a white card with rounded corners and a hairline
// border, inset by the same margin on both sides.
namespace KXComFeedCard {

// Greys the cell's content view and adds the card to it, `inset` points from its left edge.
std::shared_ptr<lx::View> addTo(lx::View& content, double inset);

// Sizes the card for a row of `row_width` at `top`, keeping its inset on both sides.
void place(lx::View& card, double top, double row_width, double height);

}  // namespace KXComFeedCard

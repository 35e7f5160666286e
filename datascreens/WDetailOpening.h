#pragma once

#include <memory>

#include "app/data/WItemDataMng.h"
#include "app/data/WRuneDataMng.h"

namespace lx {
class NavigationController;
}
class WBaseTabView;

// Opening the item and rune detail screens, shared by every screen that shows items or runes.
namespace WDetailOpening {

// The navigation controller of the screen that owns the page, if any.
std::shared_ptr<lx::NavigationController> navigation_of(const WBaseTabView& page);

// Push the item's (rune's) detail screen, animated; nothing without a record or a navigation
// controller.
void push_item_detail(const std::shared_ptr<lx::NavigationController>& navigation,
                      WItemDataMng::Record item);
void push_rune_detail(const std::shared_ptr<lx::NavigationController>& navigation,
                      WRuneDataMng::Record rune);

}  // namespace WDetailOpening

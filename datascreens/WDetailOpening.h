#pragma once

#include <memory>

#include "gamedata/WHeroDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"

namespace lx {
class NavigationController;
class ViewController;
}  // namespace lx
class WBaseTabView;

// Opening the hero, item and rune detail screens, shared by every screen that shows heroes,
// items or runes.
namespace WDetailOpening {

// The navigation controller of the screen that owns the page, if any.
std::shared_ptr<lx::NavigationController> navigation_of(const WBaseTabView& page);

// The detail screen of the record; nothing without one.
std::shared_ptr<lx::ViewController> hero_detail(WHeroDataMng::Record hero);
std::shared_ptr<lx::ViewController> item_detail(WItemDataMng::Record item);
std::shared_ptr<lx::ViewController> rune_detail(WRuneDataMng::Record rune);

// Push the record's detail screen, animated; nothing without a record or a navigation
// controller.
void push_hero_detail(const std::shared_ptr<lx::NavigationController>& navigation,
                      WHeroDataMng::Record hero);
void push_item_detail(const std::shared_ptr<lx::NavigationController>& navigation,
                      WItemDataMng::Record item);
void push_rune_detail(const std::shared_ptr<lx::NavigationController>& navigation,
                      WRuneDataMng::Record rune);

}  // namespace WDetailOpening

/*
 * Builds and pushes the hero, item and rune detail screens. Each *_detail call makes the matching
 * controller and hands it the record, returning null for an empty record. The push_* calls pass
 * that result to a local push, which does nothing unless both the navigation controller and the
 * screen exist. Callers can therefore pass a null from navigation_of straight in.
 */
#include "datascreens/WDetailOpening.h"

#include "datascreens/WHeroDetailViewController.h"
#include "datascreens/WItemDetailViewController.h"
#include "datascreens/WRuneDetailViewController.h"
#include "platform/ui/NavigationController.h"
#include "toolkit/WBaseTabView.h"

namespace WDetailOpening {

std::shared_ptr<lx::NavigationController> navigation_of(const WBaseTabView& page) {
    // parent_vc is locked here, not held, so a page whose owning screen is gone yields null, and
    // the push then does nothing.
    auto parent = page.parent_vc.lock();
    return parent ? parent->navigation_controller() : nullptr;
}

std::shared_ptr<lx::ViewController> hero_detail(WHeroDataMng::Record hero) {
    // The check comes before any controller is made, so an empty record creates nothing and the
    // push skips it.
    if (!hero)
        return nullptr;
    auto detail = lx::ViewController::make<WHeroDetailViewController>();
    detail->set_dic_hero(std::move(hero));
    return detail;
}

std::shared_ptr<lx::ViewController> item_detail(WItemDataMng::Record item) {
    if (!item)
        return nullptr;
    auto detail = lx::ViewController::make<WItemDetailViewController>();
    detail->set_dic_item(std::move(item));
    return detail;
}

std::shared_ptr<lx::ViewController> rune_detail(WRuneDataMng::Record rune) {
    if (!rune)
        return nullptr;
    auto detail = lx::ViewController::make<WRuneDetailViewController>();
    detail->set_dic_rune(std::move(rune));
    return detail;
}

namespace {

void push(const std::shared_ptr<lx::NavigationController>& navigation,
          const std::shared_ptr<lx::ViewController>& screen) {
    if (navigation && screen)
        navigation->push(screen, true);
}

}  // namespace

void push_hero_detail(const std::shared_ptr<lx::NavigationController>& navigation,
                      WHeroDataMng::Record hero) {
    push(navigation, hero_detail(std::move(hero)));
}

void push_item_detail(const std::shared_ptr<lx::NavigationController>& navigation,
                      WItemDataMng::Record item) {
    push(navigation, item_detail(std::move(item)));
}

void push_rune_detail(const std::shared_ptr<lx::NavigationController>& navigation,
                      WRuneDataMng::Record rune) {
    push(navigation, rune_detail(std::move(rune)));
}

}  // namespace WDetailOpening

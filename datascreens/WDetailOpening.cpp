#include "datascreens/WDetailOpening.h"

#include "app/WBaseTabView.h"
#include "datascreens/WItemDetailViewController.h"
#include "datascreens/WRuneDetailViewController.h"
#include "platform/ui/NavigationController.h"

namespace WDetailOpening {

std::shared_ptr<lx::NavigationController> navigation_of(const WBaseTabView& page) {
    auto parent = page.parent_vc.lock();
    return parent ? parent->navigation_controller() : nullptr;
}

void push_item_detail(const std::shared_ptr<lx::NavigationController>& navigation,
                      WItemDataMng::Record item) {
    if (!navigation || !item)
        return;
    auto detail = lx::ViewController::make<WItemDetailViewController>();
    detail->set_dic_item(std::move(item));
    navigation->push(detail, true);
}

void push_rune_detail(const std::shared_ptr<lx::NavigationController>& navigation,
                      WRuneDataMng::Record rune) {
    if (!navigation || !rune)
        return;
    auto detail = lx::ViewController::make<WRuneDetailViewController>();
    detail->set_dic_rune(std::move(rune));
    navigation->push(detail, true);
}

}  // namespace WDetailOpening

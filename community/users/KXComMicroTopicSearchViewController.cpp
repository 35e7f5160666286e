/*
 * Runs the topic search screen on top of the topic list. The constructor turns auto-loading off.
 * view_did_load puts a search bar in the title, makes this controller the bar's text field
 * delegate and sets an empty TopicSearchListRequest as fetchRequest. Each press of return then
 * gives that request the bar's text and reloads from the first page. The cancel item reaches
 * goBack through a weak reference, and goBack runs dismissBlock. The bar takes focus on the first
 * appearance only.
 */
#include "community/users/KXComMicroTopicSearchViewController.h"

#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComButton.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComSearchBar.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/common/CommunitySearchKeywords.h"

KXComMicroTopicSearchViewController::KXComMicroTopicSearchViewController() {
    // Set before view_did_load runs. Data loads only from searchBarSearchButtonClicked.
    isAutoStartLoadData = false;
}

std::shared_ptr<TopicSearchListRequest> KXComMicroTopicSearchViewController::searchRequest() const {
    // Gives null while fetchRequest holds anything other than a TopicSearchListRequest, for
    // example before view_did_load has set it.
    return std::dynamic_pointer_cast<TopicSearchListRequest>(fetchRequest);
}

lx::NavigationItem::Items KXComMicroTopicSearchViewController::cancelBarItems(
    std::function<void()> action) {
    auto cancel = KXComBarButtonItem::initWithTitle_target_action(
        KXComResources::string("kx_com_cancel", "取消"), std::move(action));
    cancel->customButtonView()->set_frame({10, 0, 40, 30});
    cancel->customButtonView()->set_title_font(KXComResources::font(17));
    return {lx::BarButtonItem::fixed_space(5), cancel, lx::BarButtonItem::fixed_space(5)};
}

void KXComMicroTopicSearchViewController::view_did_load() {
    KXComTopicsTableViewController::view_did_load();
    searchBar_ = lx::View::make<KXComSearchBar>(lx::Rect(0, 0, view()->bounds().width(), 35));
    searchBar_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    searchBar_->set_placeholder(KXComResources::string("kx_com_searchTopic", "搜索话题"));
    searchBar_->text_field()->set_delegate(std::static_pointer_cast<lx::TextFieldDelegate>(
        std::static_pointer_cast<KXComMicroTopicSearchViewController>(shared_from_this())));
    navigation_item().set_title_view(searchBar_);

    fetchRequest = std::make_shared<TopicSearchListRequest>();

    // Weak, so the bar item's action does not keep the controller alive.
    std::weak_ptr<lx::ViewController> weak = shared_from_this();
    navigation_item().set_right_items(cancelBarItems([weak] {
        if (auto self = std::static_pointer_cast<KXComMicroTopicSearchViewController>(weak.lock()))
            self->goBack();
    }));
    // The left side is cleared and the back button hidden, which leaves cancel as the bar's only
    // item.
    navigation_item().set_left_items({});
    navigation_item().set_hides_back_button(true);
}

void KXComMicroTopicSearchViewController::view_will_appear(bool animated) {
    KXComTopicsTableViewController::view_will_appear(animated);
    // The search stands in a navigation stack of its own, whose bar it may dress.
    if (auto navigation = navigation_controller())
        navigation->navigation_bar()->set_background_image(KXComResources::image("search_frame"));
    // Nothing is said before a search.
    if (noDataTipLabel) {
        noDataTipLabel->set_hidden(true);
        noDataTipLabel->set_text("");
    }
}

bool KXComMicroTopicSearchViewController::text_field_should_change_characters(
    lx::TextField& field,
    lx::TextRange range,
    const std::string& replacement) {
    return CommunitySearchKeywords::accepts_edit(field.text(), range, replacement);
}

bool KXComMicroTopicSearchViewController::text_field_should_return(lx::TextField&) {
    searchBarSearchButtonClicked();
    return false;
}

void KXComMicroTopicSearchViewController::searchBarSearchButtonClicked() {
    searchBar_->hidenKeyBoard();
    if (noDataTipLabel) {
        // The tip gets its no-result wording here, replacing the empty text set in
        // view_will_appear.
        noDataTipLabel->set_text(
            KXComResources::string("kx_com_searchBarNoDataTip", "没有找到相关的话题"));
        noDataTipLabel->set_hidden(false);
    }
    // A search still on its way answers for the old keyword: drop it, so this one starts now
    // and no row of the old keyword mixes with the new ones.
    abandonRunningLoad();
    searchRequest()->setKeywords(searchBar_->text());
    loadAllData_fromServer({}, {});
}

void KXComMicroTopicSearchViewController::goBack() {
    if (dismissBlock)
        dismissBlock();
}

void KXComMicroTopicSearchViewController::view_did_appear(bool animated) {
    KXComTopicsTableViewController::view_did_appear(animated);
    // Focus is taken only on the first appearance, and the flag is cleared every time.
    if (focusOnAppear_)
        searchBar_->text_field()->become_first_responder();
    focusOnAppear_ = false;
}

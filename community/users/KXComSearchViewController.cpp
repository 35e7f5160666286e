/*
 * Runs a search of users and posts from a bar that stands in the navigation title. The return key
 * hides the keyboard and sends the typed text both to the user strip in the header and, through a
 * fresh feed request, to the inherited list of posts. The header is built once in view_did_load
 * and is returned only for section 0; it holds the strip, a hairline and a caption, which stay
 * hidden until a post search answers. The controller is the field's delegate, so edits pass
 * through CommunitySearchKeywords. The bar and stack frames are saved while a screen sits over the
 * search and put back on return.
 */
#include "community/users/KXComSearchViewController.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComSearchBar.h"
#include "community/foundation/KXComTools.h"
#include "community/users/KXComHorizontalTableView.h"
#include "community/users/KXComMicroTopicSearchViewController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityUser.h"
#include "services/community/common/CommunitySearchKeywords.h"

KXComSearchViewController::KXComSearchViewController() {
    // Cleared before the view loads; the feed request itself is only made in
    // searchFeedsWithKeyWord, once there is a keyword.
    isAutoStartLoadData = false;
}

std::weak_ptr<KXComSearchViewController> KXComSearchViewController::weak_search() {
    // Needs the controller to be owned by a shared_ptr already, since shared_from_this throws
    // std::bad_weak_ptr otherwise; the closures below keep this weak form so none of them holds
    // the screen alive.
    return std::static_pointer_cast<KXComSearchViewController>(shared_from_this());
}

void KXComSearchViewController::view_did_load() {
    KXComFeedTableViewController::view_did_load();
    // With no left items and no back button, the only way out is the cancel item on the right,
    // which calls goBack and so dismissBlock.
    navigation_item().set_left_items({});
    navigation_item().set_hides_back_button(true);

    const double width = view()->bounds().width();
    // The bar is 160 points narrower than the view and 30 high; on a 375-point view it is 215
    // wide.
    searchBar_ = lx::View::make<KXComSearchBar>(lx::Rect(0, 0, width - 160, 30));
    searchBar_->set_placeholder(
        KXComResources::string("kx_com_searchBarPlaceholder", "请输入用户或内容关键字"));
    // lock() gives a strong pointer to this, cast up to the delegate base so the field's edits,
    // changes and return key reach the handlers below.
    searchBar_->text_field()->set_delegate(
        std::static_pointer_cast<lx::TextFieldDelegate>(weak_search().lock()));
    navigation_item().set_title_view(searchBar_);

    auto weak = weak_search();
    navigation_item().set_right_items(KXComMicroTopicSearchViewController::cancelBarItems([weak] {
        if (auto self = weak.lock())
            self->goBack();
    }));
    // Comes after searchBar_ is made, since the recognisers keep a weak pointer to the bar.
    addKeyboardDismissal();
    headView_ = creatHorizonTbaleView();
}

// A sideways swipe or a tap anywhere takes the keyboard away. The recognisers watch only while
// the bar has the keyboard and leave the touches to the rows, so a tap on a post still opens it.
void KXComSearchViewController::addKeyboardDismissal() {
    auto weak = weak_search();
    auto dismiss = [weak](lx::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->noAction();
    };
    auto swipe_left = std::make_shared<lx::SwipeGestureRecognizer>(dismiss);
    swipe_left->set_direction(lx::SwipeDirectionLeft);
    auto swipe_right = std::make_shared<lx::SwipeGestureRecognizer>(dismiss);
    swipe_right->set_direction(lx::SwipeDirectionRight);
    auto tap = std::make_shared<lx::TapGestureRecognizer>(dismiss);
    std::weak_ptr<KXComSearchBar> bar = searchBar_;
    for (const std::shared_ptr<lx::GestureRecognizer>& recognizer :
         std::initializer_list<std::shared_ptr<lx::GestureRecognizer>>{swipe_left, swipe_right,
                                                                       tap}) {
        // Touches still reach the table, so a tap on a row both hides the keyboard and selects the
        // row.
        recognizer->set_cancels_touches_in_view(false);
        // A recogniser takes a touch only while the bar exists and its field is first responder;
        // otherwise it stays out of the way.
        recognizer->set_should_receive_touch([bar](const lx::Touch&) {
            auto search_bar = bar.lock();
            return search_bar && search_bar->text_field()->is_first_responder();
        });
        view()->add_gesture_recognizer(recognizer);
    }
}

std::shared_ptr<lx::View> KXComSearchViewController::creatHorizonTbaleView() {
    const double width = view()->bounds().width();
    // The strip fills the whole header, headerHeight (100) high.
    userTableView_ = lx::View::make<KXComHorizontalTableView>(lx::Rect(0, 0, width, headerHeight));
    auto weak = weak_search();
    // A user opens that user's center; a null user opens the list of every user the strip holds
    // (see openFoundUser).
    userTableView_->didSelectedUser = [weak](const std::shared_ptr<CommunityUser>& user) {
        if (auto self = weak.lock())
            self->openFoundUser(user);
    };

    auto head = lx::View::make<lx::View>(lx::Rect(0, 0, width, headerHeight));
    head->set_background_color(lx::Color::clear());
    head->add_subview(userTableView_);
    // Centered at (width / 2, 50), the middle of the 100-point header.
    userTableView_->set_center({width / 2, headerHeight / 2});

    // A 0.3-point hairline at y 90, shown after the first post search answers.
    spaceLine_ = lx::View::make<lx::View>(lx::Rect(0, 90, width, 0.3));
    spaceLine_->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    spaceLine_->set_hidden(true);
    head->add_subview(spaceLine_);

    // Caption at y 95, below the hairline; shown only when a post search returns at least one
    // item.
    titleLabel_ = lx::View::make<lx::Label>(lx::Rect(5, 95, 60, 12));
    titleLabel_->set_background_color(lx::Color::clear());
    titleLabel_->set_text(KXComResources::string("kx_com_relatedFeed", "相关消息"));
    titleLabel_->set_text_color(KXComTools::colorWithHexString("#666666"));
    titleLabel_->set_font(KXComResources::font(12));
    titleLabel_->set_hidden(true);
    head->add_subview(titleLabel_);
    return head;
}

void KXComSearchViewController::openFoundUser(const std::shared_ptr<CommunityUser>& user) {
    if (user) {
        pushScreen(lx::ViewController::make<KXComUserCenterViewController>(user));
        return;
    }
    auto all = lx::ViewController::make<KXComUserTableViewController>();
    all->set_title(KXComResources::string("kx_com_relatedUser", "相关用户"));
    // The pushed list gets the users the strip already holds; no request is set on it here.
    all->userList = userTableView_->userList;
    all->callbackBlock = &KXComUserCenterViewController::pushFromUserList;
    pushScreen(all);
}

void KXComSearchViewController::view_will_appear(bool animated) {
    KXComFeedTableViewController::view_will_appear(animated);
    // Back from a screen pushed over the search: the bar and the stack stand where they stood.
    auto navigation = navigation_controller();
    // Frames are put back only when both were saved; both are then cleared, so a later appearance
    // with nothing pushed leaves the frames alone.
    if (navigation && navigationBarOriginFrame_ && naviOriginViewFrame_) {
        navigation->navigation_bar()->set_frame(*navigationBarOriginFrame_);
        navigation->view()->set_frame(*naviOriginViewFrame_);
    }
    navigationBarOriginFrame_.reset();
    naviOriginViewFrame_.reset();
    // The empty-result text is set again on each appearance.
    if (noDataTipLabel)
        noDataTipLabel->set_text(
            KXComResources::string("kx_com_noRelatedContent", "没有找到相关内容"));
}

void KXComSearchViewController::view_will_disappear(bool animated) {
    KXComFeedTableViewController::view_will_disappear(animated);
    auto navigation = navigation_controller();
    // Saves only when the search is the root of a stack that has a screen above it: [search, user
    // center] saves, a lone [search] does not.
    if (navigation && navigation->view_controllers().size() >= 2 &&
        navigation->view_controllers().front().get() == this) {
        navigationBarOriginFrame_ = navigation->navigation_bar()->frame();
        naviOriginViewFrame_ = navigation->view()->frame();
    }
    // The keyboard goes away whatever the reason for leaving.
    noAction();
}

void KXComSearchViewController::goBack() {
    // Nothing happens when the opener set no dismissBlock.
    if (dismissBlock)
        dismissBlock();
}

void KXComSearchViewController::noAction() {
    if (searchBar_)
        searchBar_->hidenKeyBoard();
}

void KXComSearchViewController::text_field_did_change(lx::TextField&) {
    searchBar_textDidChange();
}

bool KXComSearchViewController::text_field_should_change_characters(
    lx::TextField& field,
    lx::TextRange range,
    const std::string& replacement) {
    // Returning false rejects the edit; CommunitySearchKeywords decides from the current text, the
    // range and the replacement.
    return CommunitySearchKeywords::accepts_edit(field.text(), range, replacement);
}

bool KXComSearchViewController::text_field_should_return(lx::TextField&) {
    searchBarSearchButtonClicked();
    // The search has already run; false tells the field to do nothing more with the return key.
    return false;
}

void KXComSearchViewController::searchBar_textDidChange() {
    // The caption describes the previous search's posts, so any edit hides it; clearing the field
    // also drops the keyboard, but the old results stay.
    titleLabel_->set_hidden(true);
    if (searchBar_->text().empty())
        searchBar_->hidenKeyBoard();
}

void KXComSearchViewController::searchBarSearchButtonClicked() {
    searchBar_->hidenKeyBoard();
    titleLabel_->set_hidden(true);
    const std::string keyword = searchBar_->text();
    // Both searches get the same text, users first; an empty keyword is not checked here and is
    // passed on as it is.
    userTableView_->searchUsersWithKeyWord(keyword);
    searchFeedsWithKeyWord(keyword);
}

void KXComSearchViewController::searchFeedsWithKeyWord(const std::string& keyword) {
    titleLabel_->set_hidden(true);
    // A search on its way answers for the old keyword: this one starts now, and only its rows
    // and pages reach the list.
    abandonRunningLoad();
    // Replacing fetchRequest with a 20-per-page request for this keyword makes the refresh below,
    // and later pages, ask for this keyword.
    fetchRequest = std::make_shared<FeedSearchListRequest>(keyword, pageSize);
    auto weak = weak_search();
    // A failed page has already shown its toast in the list.
    refreshNewDataFromServer(
        [weak](std::optional<CommunityItems> items, bool, std::optional<lx::Error> error) {
            auto self = weak.lock();
            if (!self)
                return;
            // The caption shows only for a reply with no error and a non-empty item list; the
            // hairline shows after any reply, failed or not.
            self->titleLabel_->set_hidden(error || !items || items->empty());
            self->spaceLine_->set_hidden(false);
        });
}

std::optional<double> KXComSearchViewController::height_for_header_in_section(lx::TableView&, int) {
    // Every section reports 100 points of header, but only section 0 gets a view; other sections
    // get an empty gap of that height.
    return headerHeight;
}

std::shared_ptr<lx::View> KXComSearchViewController::view_for_header_in_section(lx::TableView&,
                                                                                int section) {
    return section == 0 ? headView_ : nullptr;
}

void KXComSearchViewController::view_did_appear(bool animated) {
    KXComFeedTableViewController::view_did_appear(animated);
    // The flag is cleared after the first appearance, so coming back from a pushed screen does not
    // bring the keyboard up again.
    if (focusOnAppear_)
        searchBar_->text_field()->become_first_responder();
    focusOnAppear_ = false;
}

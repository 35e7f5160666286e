/*
 * Gates a feed list on the login state. On every appearance, resetSubViews either removes the
 * login prompt and shows the compose button, or adds the prompt, raises it above the list and
 * hides the button. Each refresh and load-more passes through readyToLoad, which checks the login
 * again at that moment. The prompt's button starts a login through afterLogin, whose callback
 * clears the prompt. loginView outlives its removal, so a later logout shows the same prompt
 * again.
 */
#include "community/feeds/KXComFocusFeedTableViewController.h"

#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/widgets/RefreshControl.h"

void KXComFocusFeedTableViewController::view_did_load() {
    KXComFeedTableViewController::view_did_load();
    // A guest's first showing loads nothing: the list needs a login.
    if (!KXComLoginManager::isLogin())
        isAutoStartLoadData = false;
}

// The edit-button flag is set before the base appearance runs, and the prompt is arranged after
// it, so both follow the login state of this appearance.
void KXComFocusFeedTableViewController::view_will_appear(bool animated) {
    setEditButtonWhenNeedLogin();
    KXComFeedTableViewController::view_will_appear(animated);
    resetSubViews();
}

void KXComFocusFeedTableViewController::setEditButtonWhenNeedLogin() {
    isShowEditButton = KXComLoginManager::isLogin();
}

// editButton() can be null, so every show or hide goes through this check.
void KXComFocusFeedTableViewController::setEditButtonHidden(bool hidden) {
    if (editButton())
        editButton()->set_hidden(hidden);
}

void KXComFocusFeedTableViewController::resetSubViews() {
    if (KXComLoginManager::isLogin()) {
        setEditButtonHidden(false);
        if (loginView)
            loginView->remove_from_superview();
        return;
    }
    // The prompt is built once and reused after any later logout.
    if (!loginView)
        loginView = createNoLoginView();
    // It is added only when it is missing from the view, but raised every time so that list
    // subviews added since then cannot cover it.
    if (loginView->superview() != view())
        view()->add_subview(loginView);
    setEditButtonHidden(true);
    view()->bring_subview_to_front(loginView);
}

std::shared_ptr<lx::View> KXComFocusFeedTableViewController::createNoLoginView() {
    // The prompt is sized from the view's bounds at creation, and its autoresizing mask keeps it
    // covering the view afterwards.
    const lx::Rect bounds = view()->bounds();
    auto prompt = lx::View::make<lx::View>(bounds);
    prompt->set_background_color(lx::Color::white());
    // The home screen may size the list after the prompt is made: keep it covering, centred.
    prompt->set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    const unsigned centred =
        lx::AutoresizingFlexibleLeftMargin | lx::AutoresizingFlexibleRightMargin |
        lx::AutoresizingFlexibleTopMargin | lx::AutoresizingFlexibleBottomMargin;
    const double width = bounds.width();
    const double height = bounds.height();

    auto label = lx::View::make<lx::Label>(lx::Rect(0, 0, width, 40));
    // The label sits 45 points above the centre and the 45-point-high button is centred there. In
    // a 600-high view the label spans 235–275 and the button 277.5–322.5, leaving a 2.5-point gap.
    label->set_center(lx::Point(width / 2, height / 2 - 45));
    label->set_text(KXComResources::string("kx_com_focusAferLoginIn",
                                           "您登陆后，服务器君才知道您关注的话题哦~"));
    label->set_text_alignment(lx::TextAlignment::Center);
    label->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    label->set_font(KXComResources::font(15));
    label->set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleTopMargin |
                                 lx::AutoresizingFlexibleBottomMargin);
    prompt->add_subview(label);

    auto button = lx::View::make<lx::Button>(lx::Rect(0, 0, 150, 45));
    button->set_center(lx::Point(width / 2, height / 2));
    button->set_corner_radius(5);
    button->set_clips_to_bounds(true);
    button->set_title(KXComResources::string("kx_com_login", "立即登录"));
    button->set_title_color(KXComTools::colorWithHexString("#FFFFFF"));
    button->set_background_color(KXComTools::colorWithHexString("#008BEA"));
    button->set_title_font(KXComResources::font(18));
    button->set_autoresizing_mask(centred);
    // The closure holds the controller weakly, so the button does not keep it alive. The
    // static_pointer_cast holds because self_ptr() returns this same controller.
    std::weak_ptr<KXComFeedTableViewController> weak = self_ptr();
    button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto self = std::static_pointer_cast<KXComFocusFeedTableViewController>(weak.lock()))
            self->login();
    });
    prompt->add_subview(button);
    return prompt;
}

void KXComFocusFeedTableViewController::login() {
    afterLogin([](KXComFeedTableViewController& list) {
        auto& self = static_cast<KXComFocusFeedTableViewController&>(list);
        self.setEditButtonHidden(false);
        if (self.loginView)
            self.loginView->remove_from_superview();
    });
}

// For a guest this stops the pull spinner, since nothing will load to end it. It also keeps the
// compose button hidden exactly while the user is logged out.
bool KXComFocusFeedTableViewController::readyToLoad() {
    const bool logged_in = KXComLoginManager::isLogin();
    if (!logged_in)
        refreshControl()->end_refreshing();
    setEditButtonHidden(!logged_in);
    return logged_in;
}

void KXComFocusFeedTableViewController::refreshData() {
    if (readyToLoad())
        KXComFeedTableViewController::refreshData();
}

// Load-more goes straight to the next-page request once the login check passes.
void KXComFocusFeedTableViewController::loadMoreData() {
    if (readyToLoad())
        loadNextPageDataFromServer({});
}

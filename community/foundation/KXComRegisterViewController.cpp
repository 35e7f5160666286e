/*
 * Builds a sign-up form in view_did_load: an avatar picture, three input rows stacked one under
 * another, an eye button on the password row and a register button, then focuses the e-mail field.
 * The controller is the delegate of every field: it whitens the row being edited, moves focus down
 * the form on return and keeps a weak handle on the focused field so it can end editing.
 * registerAccount checks the fields, shows a progress HUD while CommunityHttpApi::signUp runs, and
 * on success passes the returned user record to completion.
 */
#include "community/foundation/KXComRegisterViewController.h"

#include "community/foundation/KXComAccountCheck.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "community/foundation/KXComWeakAction.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "services/community/CommunityHUD.h"
#include "services/community/CommunityHttpApi.h"

namespace {

constexpr double kAvatarSize = 80;
// Rows start at y = 120 and each next one is 45 points lower (44 high plus a 1-point gap), putting
// the three rows at 120, 165 and 210.
constexpr double kRowTop = 120;
constexpr double kRowHeight = 44;
constexpr double kRowGap = 1;
constexpr double kMargin = 15;

}  // namespace

void KXComRegisterViewController::view_did_load() {
    KXComViewController::view_did_load();
    view()->set_background_color(KXComTools::colorWithHexString("#E1E6E9"));
    const double w = view()->bounds().width();

    avatar_image_view_ =
        lx::View::make<lx::ImageView>(lx::Rect((w - kAvatarSize) / 2, 20, kAvatarSize, kAvatarSize),
                                      KXComResources::image("camera-large"));
    view()->add_subview(avatar_image_view_);

    account_field_ = add_row(kRowTop, "请输入有效邮箱,便于找回密码");
    nickname_field_ = add_row(kRowTop + kRowHeight + kRowGap,
                              KXComResources::string("kx_com_nickname_rule", "2-20个中英文字符"));
    password_field_ = add_row(kRowTop + 2 * (kRowHeight + kRowGap),
                              KXComResources::string("kx_com_password_rule", "6-18个字母或数字"));
    password_field_->set_secure_text_entry(true);

    // The eye at the password row's right edge; selected while the password is hidden.
    const auto& password_row = bars_.back();
    hidden_button_ = lx::View::make<lx::Button>(
        lx::Rect(password_row->bounds().width() - 40, (kRowHeight - 24) / 2, 24, 24));
    hidden_button_->set_background_image(KXComResources::image("showpassword"));
    hidden_button_->set_background_image(KXComResources::image("hidepassword"),
                                         lx::ControlStateSelected);
    // Starts selected to match the secure entry set above; changePassworkHidden keeps the two in
    // step from then on.
    hidden_button_->set_selected(true);
    hidden_button_->add_action(
        lx::ControlEventTouchUpInside,
        KXComWeakAction(*this, &KXComRegisterViewController::changePassworkHidden));
    password_row->add_subview(hidden_button_);

    register_button_ = lx::View::make<lx::Button>(
        lx::Rect(kMargin, kRowTop + 3 * (kRowHeight + kRowGap) + 25, w - 2 * kMargin, 40));
    register_button_->set_title(KXComResources::string("kx_com_register", "注册"));
    register_button_->set_title_color(lx::Color::white());
    register_button_->set_corner_radius(3);
    register_button_->set_clips_to_bounds(true);
    register_button_->set_background_image(
        KXComTools::imageWithColor(KXComTools::colorWithHexString("5CACEE")));
    register_button_->add_action(
        lx::ControlEventTouchUpInside,
        KXComWeakAction(*this, &KXComRegisterViewController::registerAccount));
    view()->add_subview(register_button_);
    // Every row starts in the plain bar colour; only the row being edited turns white.
    paint_bars();

    KXComAddition::setForumUITitle(*this, KXComResources::string("kx_com_register", "注册"));
    navigation_item().set_right_item(
        KXComBarButtonItem::initWithCustomView(lx::View::make<lx::View>(lx::Rect(0, 0, 22, 22))));
    account_field_->become_first_responder();
}

std::shared_ptr<lx::TextField> KXComRegisterViewController::add_row(
    double y,
    const std::string& placeholder) {
    const double w = view()->bounds().width();
    auto bar = lx::View::make<lx::View>(lx::Rect(0, y, w, kRowHeight));
    // The field leaves 40 points at the right for the eye button on top of the 15-point margins; 7
    // above, 30 high and 7 below fill the 44-point row.
    auto field = lx::View::make<lx::TextField>(lx::Rect(kMargin, 7, w - 2 * kMargin - 40, 30));
    field->set_placeholder(placeholder);
    // shared_from_this requires the controller to be owned by a shared_ptr already; view_did_load,
    // which calls this, relies on that.
    field->set_delegate(std::static_pointer_cast<KXComRegisterViewController>(shared_from_this()));
    bar->add_subview(field);
    view()->add_subview(bar);
    bars_.push_back(bar);
    return field;
}

void KXComRegisterViewController::paint_bars() {
    for (const auto& bar : bars_)
        bar->set_background_color(KXComTools::colorWithHexString(barColor));
}

void KXComRegisterViewController::text_field_did_begin_editing(lx::TextField& field) {
    // The handle is weak so the controller does not keep a field alive; repainting all rows clears
    // the previously white row before this one's row turns white.
    current_field_ = std::static_pointer_cast<lx::TextField>(field.shared_from_this());
    paint_bars();
    // The field's superview is its row bar from add_row, so the whole row is lit.
    if (auto row = field.superview())
        row->set_background_color(lx::Color::white());
}

void KXComRegisterViewController::text_field_did_end_editing(lx::TextField&) {
    paint_bars();
}

bool KXComRegisterViewController::text_field_should_return(lx::TextField& field) {
    // Fields are told apart by address; a field outside the three is not moved on from.
    if (&field == account_field_.get())
        nickname_field_->become_first_responder();
    else if (&field == nickname_field_.get())
        password_field_->become_first_responder();
    else if (&field == password_field_.get())
        registerAccount();
    return true;
}

void KXComRegisterViewController::view_will_disappear(bool animated) {
    KXComViewController::view_will_disappear(animated);
    // Ends editing so the focused field gives up first-responder status when the form goes away.
    if (auto field = current_field_.lock())
        field->resign_first_responder();
}

void KXComRegisterViewController::changePassworkHidden() {
    // Flips secure entry and sets the eye's selected state from the result, so the eye is selected
    // exactly while the text is hidden.
    password_field_->set_secure_text_entry(!password_field_->is_secure_text_entry());
    hidden_button_->set_selected(password_field_->is_secure_text_entry());
}

bool KXComRegisterViewController::checkRegisterValid() {
    // The e-mail and password are checked before the nickname, and && stops at the first check
    // that fails.
    return KXComAccountCheck::checkEmail_password(account_field_->text(),
                                                  password_field_->text()) &&
           KXComAccountCheck::checkNickname(nickname_field_->text());
}

void KXComRegisterViewController::registerAccount() {
    // Editing ends before the check, so the form does not stay in editing while the request runs.
    if (auto field = current_field_.lock())
        field->resign_first_responder();
    if (!checkRegisterValid())
        return;
    auto navigation = navigation_controller();
    // The HUD goes on the navigation controller's view when there is one, otherwise on this view;
    // the same host is used to hide it.
    auto host = navigation ? navigation->view() : view();
    auto hud = CommunityHUD::showHUDAddedTo_animated(host, true);
    hud->setLabelText(KXComResources::string("kx_com_registeringContent", "注册中..."));
    hud->setLabelBackgroundColor(lx::Color::clear());
    // The reply holds the controller only weakly, so a form closed before the reply never runs
    // completion; host is captured strongly, so the HUD is hidden either way.
    std::weak_ptr<lx::ViewController> weak = shared_from_this();
    CommunityHttpApi::signUp(
        account_field_->text(), password_field_->text(), nickname_field_->text(),
        [weak, host](const nlohmann::json& user, int, const std::optional<lx::Error>& error) {
            CommunityHUD::hideHUDForView_animated(host, true);
            auto self = std::static_pointer_cast<KXComRegisterViewController>(weak.lock());
            // On failure only the error toast shows; the fields keep what was typed.
            if (error) {
                KXComShowToast::showFetchResultTipWithError(error);
                return;
            }
            // The success toast shows even if the controller has gone; only completion needs it
            // alive.
            KXComShowToast::accountRegisterSuccess();
            if (self && self->completion)
                self->completion(user);
        });
}

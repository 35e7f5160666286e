/*
 * Builds the login screen that the gate's handler presents and turns each way of proving a player
 * into one gate login. The guest button, the platform button, the e-mail form and the sign-up
 * screen each produce an account, or none for the ticket an e-mail login leaves. Each hands it to
 * gate_login, which passes it to KXComLoginManager with this screen as the login screen.
 * gate_login turns the outcome into a spinner, toasts and, for a failure with no message of its
 * own, a note about the data folder. Closing the screen tells the gate the login was abandoned;
 * editing a field slides the form up by a fixed lift and back.
 */
#include "community/foundation/KXComLoginViewController.h"

#include <unistd.h>

#include "community/foundation/KXComAccountCheck.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComButton.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComRegisterViewController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "community/foundation/KXComWeakAction.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "services/AdvertisingIdentifier.h"
#include "services/SocialShareService.h"
#include "services/community/CommunityHUD.h"
#include "services/community/CommunityHttpApi.h"
#include "services/community/CommunityUser.h"
#include "services/community/common/CommunityUtils.h"

namespace {

// Side of the close picture's tap area and of the empty right-hand item.
constexpr double kBarItemSize = 22;
constexpr double kAnimationSeconds = 0.3;
// The free text an account from a platform or a sign-up carries.
constexpr const char* kCustomText = "这是一个自定义字段，可以改成自己需要的数据";

lx::Color orange() {
    return lx::Color::rgb255(255, 165, 0);
}

lx::Color red() {
    return lx::Color::red();
}

// A 14-point orange line of text, inset 10 on each side and 15 tall, at the given y.
lx::Label& add_heading(lx::View& parent, const std::string& text, double y, double width) {
    auto label = lx::View::make<lx::Label>(lx::Rect(10, y, width - 20, 15));
    label->set_text(text);
    label->set_text_color(orange());
    label->set_font(lx::Font::system(14));
    parent.add_subview(label);
    return *label;
}

// Tells a player whose login failed without a server message why: most often the app home
// cannot be written (a read-only folder or disk), so no store, session or secret can be kept.
void show_silent_failure() {
    const auto folder = lx::AppPaths::home() / "community";
    // Both must hold: the folder is created when missing, then checked for write access by this
    // process; either failing picks the not-writable message.
    const bool writable =
        lx::FileSystem::create_directories(folder) && ::access(folder.c_str(), W_OK) == 0;
    KXComShowToast::fetchFailWithNoticeMessage(
        writable ? KXComResources::string("kx_com_loginFailed", "登录失败，请稍后再试")
                 : KXComResources::string("kx_com_homeNotWritable",
                                          "无法写入数据目录，登录信息无法保存"));
}

}  // namespace

// The width is read once; every frame below is laid out against it.
KXComLoginViewController::KXComLoginViewController() : screen_w_(lx::Screen::width()) {}

// Requires the controller to be owned by a shared_ptr. Callbacks hold the weak result, so a reply
// after the screen is freed finds nothing and is dropped.
std::weak_ptr<KXComLoginViewController> KXComLoginViewController::weak_self() {
    return std::static_pointer_cast<KXComLoginViewController>(shared_from_this());
}

void KXComLoginViewController::view_did_load() {
    KXComViewController::view_did_load();
    KXComAddition::setForumUITitle(*this, KXComResources::string("kx_com_login", "登录"));
    build_layout();
    build_platform_buttons();

    auto weak = weak_self();
    // A tap anywhere on the background resigns whichever field is being edited.
    view()->add_gesture_recognizer(
        lx::View::make<lx::TapGestureRecognizer>([weak](lx::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->hideKeyboard();
        }));
    // The picture sits inside a plain tap area, which the bar may stretch without distorting it.
    auto close_item =
        KXComBarButtonItem::initWithNormalImageNameWithBackItem_target_action("close", [weak] {
            if (auto self = weak.lock())
                self->close();
        });
    // Both the item's view and its button get the 22 by 22 frame; without a close item the left
    // side is left empty.
    if (close_item) {
        close_item->custom_view()->set_frame(lx::Rect(0, 0, kBarItemSize, kBarItemSize));
        close_item->customButtonView()->set_frame(lx::Rect(0, 0, kBarItemSize, kBarItemSize));
    }
    navigation_item().set_left_items(close_item ? lx::NavigationItem::Items{close_item}
                                                : lx::NavigationItem::Items{});
    // An empty item on the right keeps the title centred.
    navigation_item().set_right_item(KXComBarButtonItem::initWithCustomView(
        lx::View::make<lx::View>(lx::Rect(0, 0, kBarItemSize, kBarItemSize))));
    view()->set_background_color(lx::Color::white());
}

// Fixed positions top to bottom: platform heading at 20, its buttons at 45, own-account heading at
// 125, fields at 150 and 190, buttons at 240 and 290, forgotten password at 340.
void KXComLoginViewController::build_layout() {
    const double w = screen_w_;
    add_heading(*view(), "第三方登录", 20, w);
    add_heading(*view(), "APP自身账号登录", 125, w);

    auto make_field = [&](double y, const std::string& placeholder) {
        auto field = lx::View::make<lx::TextField>(lx::Rect(10, y, w - 20, 30));
        field->set_placeholder(placeholder);
        field->set_border_style(lx::TextBorderStyle::RoundedRect);
        // The controller itself is each field's delegate, so the editing callbacks below see both
        // fields.
        field->set_delegate(std::static_pointer_cast<lx::TextFieldDelegate>(weak_self().lock()));
        view()->add_subview(field);
        return field;
    };
    account_field_ = make_field(150, "请输入有效邮箱,便于找回密码");
    password_field_ = make_field(190, "请输入密码");
    password_field_->set_secure_text_entry(true);

    add_form_button("登录", 240, &KXComLoginViewController::login);
    add_form_button("注册", 290, &KXComLoginViewController::registerAccount);

    // Right-aligned: on a 375-wide screen it spans 275 to 355, 20 from the edge.
    auto forgot = lx::View::make<lx::Button>(lx::Rect(w - 100, 340, 80, 35));
    forgot->set_title("忘记密码");
    forgot->set_title_color(red());
    forgot->set_title_font(lx::Font::system(12));
    forgot->add_action(lx::ControlEventTouchUpInside,
                       KXComWeakAction(*this, &KXComLoginViewController::forgotPassword));
    view()->add_subview(forgot);
}

std::shared_ptr<lx::Button> KXComLoginViewController::add_form_button(
    const std::string& title,
    double y,
    void (KXComLoginViewController::*action)()) {
    auto button = lx::View::make<lx::Button>(lx::Rect(10, y, screen_w_ - 20, 35));
    button->set_title(title);
    button->set_title_color(lx::Color::white());
    button->set_corner_radius(3);
    // Clipping makes the coloured background image follow the rounded corners.
    button->set_clips_to_bounds(true);
    button->set_background_image(
        KXComTools::imageWithColor(KXComTools::colorWithHexString("5CACEE")));
    button->add_action(lx::ControlEventTouchUpInside, KXComWeakAction(*this, action));
    view()->add_subview(button);
    return button;
}

void KXComLoginViewController::build_platform_buttons() {
    const double w = screen_w_;
    auto weak = weak_self();
    // Each button reports only its tag to onClickLogin, through the weak pointer; the tag alone
    // decides which login runs.
    auto make_button = [&](double x, int tag) {
        auto button = lx::View::make<lx::Button>(lx::Rect(x, 45, 40, 40));
        button->set_tag(tag);
        button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
            if (auto self = weak.lock())
                self->onClickLogin(sender.tag());
        });
        view()->add_subview(button);
        return button;
    };

    // The guest button: a round orange outline around "快捷\n登录".
    quick_button_ = make_button(w / 2 - 60, quickLoginTag);
    quick_button_->set_title_font(lx::Font::system(12));
    quick_button_->set_title_color(red());
    auto ring = lx::View::make<lx::View>(quick_button_->bounds());
    ring->set_background_color(lx::Color::clear());
    // The outline and its words ignore touches so taps reach the button beneath; a radius of half
    // the 40-point width makes the outline a circle.
    ring->set_user_interaction_enabled(false);
    ring->set_border_color(orange());
    ring->set_border_width(2);
    ring->set_corner_radius(quick_button_->bounds().width() / 2);
    auto words = lx::View::make<lx::Label>(ring->bounds());
    words->set_text("快捷\n登录");
    words->set_number_of_lines(2);
    words->set_text_color(orange());
    words->set_font(lx::Font::system(12));
    words->set_text_alignment(lx::TextAlignment::Center);
    words->set_user_interaction_enabled(false);
    ring->add_subview(words);
    quick_button_->add_subview(ring);

    qq_button_ = make_button(w / 2 + 20, qqLoginTag);
    // Without QQ in the share service the button stays blank, and a tap on it shows the
    // not-supported toast.
    if (SocialShareService::shared().knows_platform("qq"))
        qq_button_->set_image(KXComResources::image("tencentx"));
}

void KXComLoginViewController::close() {
    hideKeyboard();
    dismiss(true);
    // The gate hears of the close after the dismissal starts; a waiting call then ends as
    // cancelled and a later call shows a new screen.
    KXComLoginManager::loginViewControllerDidClose();
}

void KXComLoginViewController::hideKeyboard() {
    // Only the field that last began editing is resigned.
    if (auto field = current_field_.lock())
        field->resign_first_responder();
}

void KXComLoginViewController::text_field_did_begin_editing(lx::TextField& field) {
    current_field_ = std::static_pointer_cast<lx::TextField>(field.shared_from_this());
    // The form rests under the bar; it rises from there and comes back there.
    if (!resting_y_)
        resting_y_ = view()->frame().origin.y;
    slide_to(*resting_y_ - keyboardLift);
}

void KXComLoginViewController::text_field_did_end_editing(lx::TextField& field) {
    // Another field that began already keeps the form raised.
    auto current = current_field_.lock();
    // Nothing to do without a recorded spot; the spot is dropped after use so the next edit
    // records a fresh one.
    if (!resting_y_ || (current && current.get() != &field))
        return;
    slide_to(*resting_y_);
    resting_y_.reset();
}

bool KXComLoginViewController::text_field_should_return(lx::TextField& field) {
    // Return on the account field moves to the password; return on the password submits.
    if (&field == account_field_.get())
        password_field_->become_first_responder();
    else if (&field == password_field_.get())
        login();
    return true;
}

void KXComLoginViewController::slide_to(double y) {
    auto content = view();
    // The animation holds the view itself, so it finishes even if the controller goes first.
    lx::Animation::animate(kAnimationSeconds, [content, y] {
        auto frame = content->frame();
        frame.origin.y = y;
        content->set_frame(frame);
    });
}

int KXComLoginViewController::snsTypeForPlatform(const std::string& name) {
    if (name == "sina")
        return CommunityUserAccount::Sina;
    if (name == "qq")
        return CommunityUserAccount::QQ;
    if (name == "wxsession")
        return CommunityUserAccount::WxSession;
    // Any other name yields Unset.
    return CommunityUserAccount::Unset;
}

void KXComLoginViewController::onClickLogin(int tag) {
    if (tag == quickLoginTag) {
        // The install's own secret proves a guest; the advertising identifier is a device hint.
        CommunityUserAccount guest;
        guest.usid = AdvertisingIdentifier::uuid_string();
        guest.name = "游客";
        gate_login(guest, false);
        return;
    }
    std::string name;
    // Any tag without a platform name does nothing.
    if (tag == qqLoginTag)
        name = "qq";
    else if (tag == sinaLoginTag)
        name = "sina";
    else if (tag == wechatLoginTag)
        name = "wxsession";
    if (!name.empty())
        platform_login(name);
}

void KXComLoginViewController::platform_login(const std::string& name) {
    // An unknown platform gets its toast and no request.
    if (!SocialShareService::shared().knows_platform(name)) {
        KXComShowToast::notSupportPlatform();
        return;
    }
    auto weak = weak_self();
    SocialShareService::shared().login(name, [weak, name](const SocialResponse& response) {
        auto self = weak.lock();
        // A reply after the screen is freed is dropped.
        if (!self)
            return;
        // A refused or failed authorisation proves nothing: nothing is sent.
        if (response.responseCode != 200) {
            KXComShowToast::fetchFailWithNoticeMessage(
                KXComResources::string("kx_com_authorizeFailed", "授权失败，请重试"));
            return;
        }
        CommunityUserAccount account;
        account.snsType = snsTypeForPlatform(name);
        // Without a token the id stays empty.
        if (response.token)
            account.usid = response.token->usid;
        account.custom = kCustomText;
        // The platform's answer: each field only when present with its type.
        const auto& data = response.data;
        if (auto screen_name = lx::Record::string(data, "screen_name"))
            account.name = *screen_name;
        if (auto icon = lx::Record::string(data, "profile_image_url"))
            account.icon_url = *icon;
        // Any nonzero gender becomes 1 and zero stays 0; a missing one leaves the account's
        // default.
        if (auto gender = lx::Record::integer(data, "gender"))
            account.gender = static_cast<int>(*gender != 0);
        // Only WeChat sends a union id, empty when the reply lacks one.
        if (name == "wxsession")
            account.unionId = lx::Record::string(data, "unionid").value_or("");
        self->gate_login(account, false);
    });
}

void KXComLoginViewController::login() {
    account_field_->resign_first_responder();
    password_field_->resign_first_responder();
    const std::string email = account_field_->text();
    const std::string password = password_field_->text();
    // An invalid pair sends nothing and shows no spinner.
    if (!KXComAccountCheck::checkEmail_password(email, password))
        return;
    // This spinner covers only the e-mail request; it is hidden before gate_login shows its own.
    show_hud();
    auto weak = weak_self();
    CommunityHttpApi::loginWithEmail(
        email, password,
        [weak](const nlohmann::json& reply, int, const std::optional<lx::Error>& error) {
            auto self = weak.lock();
            if (!self)
                return;
            // The gate's login shows a spinner of its own, and hides only that one.
            self->hide_hud();
            if (error) {
                // Locked out after too many wrong passwords: say for how long.
                if (auto wait = lx::Record::integer(reply, "retry_after"); wait && *wait > 0)
                    KXComShowToast::accountLoginLocked(*wait);
                else
                    KXComShowToast::showFetchResultTipWithError(error);
                return;
            }
            // The e-mail login left a ticket; the gate's login redeems it.
            self->gate_login(std::nullopt, true);
        });
}

void KXComLoginViewController::gate_login(const std::optional<CommunityUserAccount>& account,
                                          bool email) {
    show_hud();
    auto weak = weak_self();
    // This controller is the login screen: a refused name opens the settings over it, and a
    // success dismisses it.
    KXComLoginManager::loginWithLoginViewController_userAccount_loginCompletion(
        shared_from_this(), account,
        [weak, email](const std::shared_ptr<CommunityUser>& user,
                      const std::optional<lx::Error>& error) {
            // Runs for every outcome of this login, including the cancelled error when the
            // settings are closed unsaved.
            if (auto self = weak.lock())
                self->hide_hud();
            // Only now is the login known.
            if (user && email)
                KXComShowToast::accountLoginSuccess();
            // A failure without a toast of its own is a store that could not be written.
            if (!user && error && !KXComLoginManager::isCancelledError(error) &&
                !KXComShowToast::textForError(*error))
                show_silent_failure();
        });
}

void KXComLoginViewController::registerAccount() {
    auto screen = lx::ViewController::make<KXComRegisterViewController>();
    auto weak = weak_self();
    // The sign-up reply is turned into an account and sent through the same gate login.
    screen->completion = [weak](const nlohmann::json& user) {
        if (auto self = weak.lock())
            self->gate_login(getUserAccountFromUserObj(user), false);
    };
    // Pushed only inside a navigation controller; otherwise the tap opens nothing.
    if (auto navigation = navigation_controller())
        navigation->push(screen, true);
}

void KXComLoginViewController::checkWechatInstallStatus() {}

CommunityUserAccount KXComLoginViewController::getUserAccountFromUserObj(
    const nlohmann::json& user) {
    // A server reply: every field is read with its type checked.
    CommunityUserAccount account;
    // Missing or mistyped fields become empty strings.
    account.usid = lx::Record::string(user, "source_uid").value_or("");
    account.custom = kCustomText;
    account.name = lx::Record::string(user, "name").value_or("");
    // The icon is taken only from an object holding a "middle" string.
    if (const nlohmann::json* icon = lx::Record::object(user, "icon_url"))
        account.icon_url = lx::Record::string(*icon, "middle").value_or("");
    if (auto gender = lx::Record::integer(user, "gender"))
        account.gender = static_cast<int>(*gender != 0);
    return account;
}

void KXComLoginViewController::forgotPassword() {
    account_field_->resign_first_responder();
    password_field_->resign_first_responder();
    const std::string email = account_field_->text();
    // Empty is checked before the format, so each gets its own toast and neither sends a request.
    if (email.empty()) {
        KXComShowToast::accountEmailEmpty();
        return;
    }
    if (!CommunityUtils::isValidEmail(email)) {
        KXComShowToast::accountEmailInvalid();
        return;
    }
    CommunityHttpApi::forgotPassword(
        email, [](const nlohmann::json&, int, const std::optional<lx::Error>& error) {
            if (error)
                KXComShowToast::showFetchResultTipWithError(error);
            else
                KXComShowToast::accountFindPasswordSuccess();
        });
}

void KXComLoginViewController::show_hud() {
    auto navigation = navigation_controller();
    // hide_hud picks the host the same way, so it finds the spinner shown here.
    auto host = navigation ? navigation->view() : view();
    auto hud = CommunityHUD::showHUDAddedTo_animated(host, true);
    hud->setLabelText(KXComResources::string("kx_com_loginingContent", "登录中..."));
    hud->setLabelBackgroundColor(lx::Color::clear());
}

void KXComLoginViewController::hide_hud() {
    auto navigation = navigation_controller();
    CommunityHUD::hideHUDForView_animated(navigation ? navigation->view() : view(), true);
}

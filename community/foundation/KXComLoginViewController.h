#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "community/foundation/KXComViewController.h"
#include "platform/ui/TextFieldDelegate.h"
#include "services/community/CommunityUserAccount.h"

namespace lx {
class Button;
class TextField;
}  // namespace lx

// The screen the login gate shows: a guest login, a QQ login, or an e-mail account (with
// registration and a forgotten-password mail). Every way in ends in the gate's login, which
// closes this screen on success. Main thread only.
class KXComLoginViewController : public KXComViewController, public lx::TextFieldDelegate {
public:
    KXComLoginViewController();
    const char* class_name() const override { return "KXComLoginViewController"; }

    static constexpr int quickLoginTag = 9908;
    static constexpr int qqLoginTag = 19;
    static constexpr int sinaLoginTag = 9;
    static constexpr int wechatLoginTag = 14;
    // How far the view slides up while a field is edited.
    static constexpr double keyboardLift = 80;

    const std::shared_ptr<lx::TextField>& accountField() const { return account_field_; }
    const std::shared_ptr<lx::TextField>& passwordField() const { return password_field_; }
    const std::shared_ptr<lx::Button>& qqLoginButton() const { return qq_button_; }
    const std::shared_ptr<lx::Button>& quickLoginButton() const { return quick_button_; }

    // Actions.
    void close();
    void login();
    void registerAccount();
    void forgotPassword();
    void onClickLogin(int tag);
    void hideKeyboard();
    // The screen offers the WeChat login whether or not the client is installed (the sharing
    // client says so when it is asked to log in), so there is nothing to check. Nothing in the
    // application calls it yet.
    void checkWechatInstallStatus();

    // The account that logs a newly registered user in: the sign-up reply's user record.
    static CommunityUserAccount getUserAccountFromUserObj(const nlohmann::json& user);
    // The community's platform type of a sharing-client platform name.
    static int snsTypeForPlatform(const std::string& name);

    // lx::TextFieldDelegate
    void text_field_did_begin_editing(lx::TextField& field) override;
    void text_field_did_end_editing(lx::TextField& field) override;
    // Return moves on from the e-mail to the password, and logs in from the password.
    bool text_field_should_return(lx::TextField& field) override;

protected:
    void view_did_load() override;

private:
    void build_layout();
    void build_platform_buttons();
    std::shared_ptr<lx::Button> add_form_button(const std::string& title,
                                                double y,
                                                void (KXComLoginViewController::*action)());
    void platform_login(const std::string& name);
    // Hands the account to the gate; the HUD shows until the gate's login answers.
    void gate_login(const std::optional<CommunityUserAccount>& account, bool email);
    void show_hud();
    void hide_hud();
    // Moves the form's top edge to y, animated.
    void slide_to(double y);
    std::weak_ptr<KXComLoginViewController> weak_self();

    double screen_w_;
    std::shared_ptr<lx::TextField> account_field_;
    std::shared_ptr<lx::TextField> password_field_;
    std::shared_ptr<lx::Button> qq_button_;
    std::shared_ptr<lx::Button> quick_button_;
    std::weak_ptr<lx::TextField> current_field_;
    // Where the form rests (under the bar) while it is raised for a field.
    std::optional<double> resting_y_;
};

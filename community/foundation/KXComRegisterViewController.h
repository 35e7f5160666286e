#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "community/foundation/KXComViewController.h"
#include "platform/ui/TextFieldDelegate.h"

namespace lx {
class Button;
class ImageView;
class TextField;
class View;
}  // namespace lx

// Creates an e-mail account of the community: e-mail, nickname and password, checked here
// before anything is sent. After a sign-up it hands the new user's record to `completion`;
// a failure leaves the form as it was. Main thread only.
class KXComRegisterViewController : public KXComViewController, public lx::TextFieldDelegate {
public:
    KXComRegisterViewController() = default;
    const char* class_name() const override { return "KXComRegisterViewController"; }

    // Set by the opener; runs after a successful sign-up with the new user's record.
    std::function<void(const nlohmann::json& user)> completion;

    const std::shared_ptr<lx::TextField>& accountField() const { return account_field_; }
    const std::shared_ptr<lx::TextField>& nicknameField() const { return nickname_field_; }
    const std::shared_ptr<lx::TextField>& passwordField() const { return password_field_; }
    const std::shared_ptr<lx::Button>& passwordHiddenButton() const { return hidden_button_; }
    const std::shared_ptr<lx::Button>& registerButton() const { return register_button_; }
    const std::vector<std::shared_ptr<lx::View>>& bars() const { return bars_; }

    // Shows the toast of the first rule the form breaks.
    bool checkRegisterValid();
    void registerAccount();
    void changePassworkHidden();

    static constexpr const char* barColor = "#F1F6F7";

    // lx::TextFieldDelegate
    void text_field_did_begin_editing(lx::TextField& field) override;
    void text_field_did_end_editing(lx::TextField& field) override;
    // Return moves on down the form (e-mail, nickname, password) and registers from the last.
    bool text_field_should_return(lx::TextField& field) override;

protected:
    void view_did_load() override;
    void view_will_disappear(bool animated) override;

private:
    std::shared_ptr<lx::TextField> add_row(double y, const std::string& placeholder);
    void paint_bars();

    std::shared_ptr<lx::ImageView> avatar_image_view_;
    std::shared_ptr<lx::TextField> account_field_;
    std::shared_ptr<lx::TextField> nickname_field_;
    std::shared_ptr<lx::TextField> password_field_;
    std::shared_ptr<lx::Button> hidden_button_;
    std::shared_ptr<lx::Button> register_button_;
    std::vector<std::shared_ptr<lx::View>> bars_;
    std::weak_ptr<lx::TextField> current_field_;
};

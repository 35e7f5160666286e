#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "community/editors/KXImagePickerControllerDelegate.h"
#include "community/foundation/KXComViewController.h"
#include "platform/foundation/Error.h"
#include "platform/graphics/OrientedImage.h"
#include "platform/ui/TextFieldDelegate.h"
#include "services/community/CommunityImageUrl.h"
#include "services/community/CommunityUserAccount.h"

class CommunityRemoteImageView;
namespace lx {
class Button;
class Label;
class TextField;
class View;
}  // namespace lx

// The login user's account settings: avatar, nickname, gender, the push status and a logout
// button. Save stores name and gender through the community service, or hands the edited
// account to `settingCompletion` when the login gate repairs a refused name. A tap on the avatar
// opens the photo picker with its square crop; the chosen square shows at once and is uploaded
// at once, apart from Save (so also when the screen is then left without saving). A successful
// upload posts "update user profile success!", on which the screens showing the login user's
// avatar show the new one; a failed one puts the old avatar back and shows the error's toast,
// as a refused save does. Main thread only.
class KXComProfileSettingController : public KXComViewController,
                                      public lx::TextFieldDelegate,
                                      public KXImagePickerControllerDelegate {
public:
    using Account = std::shared_ptr<CommunityUserAccount>;

    KXComProfileSettingController() = default;
    const char* class_name() const override { return "KXComProfileSettingController"; }

    // Set by the opener before the view loads. An empty account is made when none is given.
    Account userAccount;
    std::optional<lx::Error> registerError;
    // When set, Save hands the screen and the edited account here and sends nothing.
    std::function<void(const std::shared_ptr<lx::ViewController>& screen, const Account& account)>
        settingCompletion;
    // Runs after a successful save (once the screen is gone when it was a stack's root).
    std::function<void()> updateCompletion;
    // Runs when the screen is closed without saving.
    std::function<void()> closeCompletion;

    static constexpr const char* updateSuccessNotification = "update user profile success!";
    static constexpr double noticeSeconds = 0.8;

    const std::shared_ptr<lx::TextField>& nameField() const { return name_field_; }
    const std::shared_ptr<lx::Button>& genderButton() const { return gender_button_; }
    const std::shared_ptr<lx::View>& genderPicker() const { return gender_picker_; }
    const std::shared_ptr<lx::Label>& pushStatus() const { return push_status_; }
    const std::shared_ptr<lx::Button>& logoutButton() const { return logout_button_; }
    const std::shared_ptr<CommunityRemoteImageView>& userPortrait() const { return portrait_; }
    int selectedGender() const { return selected_gender_; }

    void onClickSave();
    // The avatar's tap: the photo picker, one photo, with the square crop.
    void onClickChangeUserImage();
    // The picture redrawn upright; an upright one comes back as it is.
    static lx::ImageRef fixOrientation(const lx::OrientedImage& image);
    // KXImagePickerControllerDelegate: the chosen square becomes the avatar and is uploaded.
    void imagePickerController_didFinishPickingMediaWithInfo(
        const lx::ImagePickerMediaInfo& info) override;
    void onClickClose();
    void onClickChangeGender();
    void pickGender(int gender);
    void logout();
    // The account and the form from the login user.
    void setUserProfile();
    void setGender(int gender);
    // Whether the text breaks the nickname pattern.
    static bool isIncludeSpecialCharact(const std::string& text);

    // lx::TextFieldDelegate
    bool text_field_should_change_characters(lx::TextField& field,
                                             lx::TextRange range,
                                             const std::string& replacement) override;
    // Return ends the nickname's editing; saving stays with the save button.
    bool text_field_should_return(lx::TextField& field) override;

protected:
    void view_did_load() override;

private:
    std::weak_ptr<KXComProfileSettingController> weak_self();
    void build_form();
    // The upload's reply: the account takes the new address and the change is announced; or
    // the old avatar comes back and the toast says why.
    void avatarUploaded(const lx::ImageRef& image, const std::optional<CommunityImageUrl>& urls);
    void avatarUploadFailed(const lx::Error& error, const lx::ImageRef& previous);
    void show_alert(const std::string& key, const std::string& fallback);
    // Shows the notice in place of the name field (the label made on first need) for
    // `noticeSeconds`, then hiddenNoticeView.
    void creatNoticeLabelWithView(const std::string& text);
    void hiddenNoticeView();
    std::shared_ptr<lx::Button> add_button(lx::Rect frame,
                                           const std::string& title,
                                           void (KXComProfileSettingController::*action)());

    std::shared_ptr<CommunityRemoteImageView> portrait_;
    std::shared_ptr<lx::TextField> name_field_;
    std::shared_ptr<lx::Label> notice_label_;
    std::shared_ptr<lx::Button> gender_button_;
    std::shared_ptr<lx::View> gender_picker_;
    std::shared_ptr<lx::Label> push_status_;
    std::shared_ptr<lx::Button> logout_button_;
    int selected_gender_ = 0;
};

/*
 * Exercises the profile settings screen: nickname checks on save and while typing, the choice of
 * gender, logout, picking and uploading an avatar, and the repair mode in which the edited account
 * is handed to settingCompletion instead of being stored. The show helper presents the screen
 * inside a navigation stack over a blank root, so a test can see the screen close by checking the
 * root's presented controller. alert_after_save types a name, presses save, then dismisses the
 * first alert and returns its message, or returns an empty string when no alert appeared. Tests
 * watch updateSuccessNotification and logoutSucceedNotification and remove their observers at the
 * end.
 */
#include "community/editors/KXImagePickerController.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/users/KXComProfileSettingController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"
#include "services/community/backend/RemoteCommunityBackend.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComProfileSettingControllerTest : public KXComUiTest {
protected:
    std::shared_ptr<KXComProfileSettingController> show(
        std::shared_ptr<KXComProfileSettingController> screen = nullptr) {
        // A caller may pass in a screen it has already configured, such as one with
        // settingCompletion set.
        if (!screen)
            screen = ViewController::make<KXComProfileSettingController>();
        auto root = ViewController::make<ViewController>();
        window().set_root_view_controller(root);
        // The screen is presented without animation over a plain root, so the stack's closing
        // shows up as the root losing its presented controller.
        root->present(ViewController::make<KXComNavigationController>(screen), false);
        settle();
        return screen;
    }

    std::string alert_after_save(KXComProfileSettingController& screen, const std::string& name) {
        screen.nameField()->set_text(name);
        screen.onClickSave();
        settle();
        auto alerts = driver().find_type("AlertView");
        // An empty result means the save passed validation, and callers compare against it.
        if (alerts.empty())
            return "";
        auto alert = std::static_pointer_cast<AlertView>(alerts.front());
        const std::string message = alert->message();
        // The alert is dismissed at once, so a later save in the same test does not find this
        // alert first.
        alert->dismiss_with_clicked_button_index(0, false);
        settle();
        return message;
    }
};

TEST_F(KXComProfileSettingControllerTest, SaveChecksTheNicknameAndStoresIt) {
    // The login user fills the form, and gender 1 shows as the male title.
    login_guest("玩家甲")->gender = 1;
    int saved_notices = 0;
    auto token = NotificationCenter::default_center().add_observer(
        KXComProfileSettingController::updateSuccessNotification,
        [&](const Notification&) { ++saved_notices; });
    auto screen = show();
    EXPECT_EQ(screen->genderButton()->current_title(), "男");
    // A single character is rejected as too short.
    EXPECT_EQ(alert_after_save(*screen, "甲"), "用户昵称太短了");
    // Twenty-one characters is too long; exactly 20 is accepted further down, so 20 is the upper
    // limit.
    EXPECT_EQ(alert_after_save(*screen, std::string(21, 'a')), "用户昵称过长");
    // Here the space fails the character pattern; the length is within limits.
    EXPECT_EQ(alert_after_save(*screen, "玩家 甲"), "昵称只能包含中文、中英文字母、数字和下划线");
    // Rejected saves store nothing and post no update notice.
    EXPECT_EQ(saved_notices, 0);

    bool updated = false;
    screen->updateCompletion = [&] { updated = true; };
    // While the gender picker is open, the logout button is hidden.
    screen->onClickChangeGender();
    EXPECT_FALSE(screen->genderPicker()->is_hidden());
    EXPECT_TRUE(screen->logoutButton()->is_hidden());
    screen->pickGender(0);
    EXPECT_EQ(screen->genderButton()->current_title(), "女");
    // Exactly 20 characters passes, so no alert appears and the save is sent.
    EXPECT_EQ(alert_after_save(*screen, std::string(20, 'b')), "");
    // The notice is posted only after the stored change comes back, so the test waits for it.
    ASSERT_TRUE(wait_for([&] { return saved_notices == 1; }));
    // At the root of its stack the screen closes first, then tells its opener.
    settle();
    EXPECT_TRUE(updated);
    EXPECT_FALSE(window().root_view_controller()->presented_view_controller());
    const auto& user = CommunitySession::shareInstance().loginUser();
    EXPECT_EQ(user->name, std::string(20, 'b'));
    EXPECT_EQ(user->gender, 0);
    NotificationCenter::default_center().remove_observer(token);
}

TEST_F(KXComProfileSettingControllerTest, RepairHandsTheAccountBackWithoutSending) {
    login_guest("玩家乙");
    auto screen = ViewController::make<KXComProfileSettingController>();
    std::shared_ptr<CommunityUserAccount> handed;
    screen->settingCompletion = [&](const std::shared_ptr<ViewController>&,
                                    const KXComProfileSettingController::Account& account) {
        handed = account;
    };
    show(screen);
    // With settingCompletion set, saving hands the edited account to it and leaves the session as
    // it was.
    EXPECT_EQ(alert_after_save(*screen, "新名字"), "");
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->name, "新名字");
    // Nothing was stored: the login user keeps the old name.
    EXPECT_EQ(CommunitySession::shareInstance().loginUser()->name, "玩家乙");
}

TEST_F(KXComProfileSettingControllerTest, TypingRefusesPastTwentyAndOutsideThePattern) {
    auto screen = show();
    auto& field = *screen->nameField();
    field.set_text(std::string(20, 'a'));
    // The range {20, 0} inserts at the end of a 20-character name, which would make 21 characters,
    // so the key is refused.
    EXPECT_FALSE(screen->text_field_should_change_characters(field, {20, 0}, "b"));
    // Replacing the last character with nothing is a deletion, and it is allowed even at the
    // limit.
    EXPECT_TRUE(screen->text_field_should_change_characters(field, {19, 1}, ""));
    field.set_text("名");
    // Each of these holds a character outside the pattern: a space, an emoji, a full-width comma,
    // or words split by a space.
    for (const char* typed : {" ", "😀", "，", "a b"})
        EXPECT_FALSE(screen->text_field_should_change_characters(field, {1, 0}, typed)) << typed;
    // Chinese characters, an underscore and a digit all fit the pattern together.
    EXPECT_TRUE(screen->text_field_should_change_characters(field, {1, 0}, "字_9"));
    // Without a login user the form starts empty, on "女".
    EXPECT_EQ(screen->genderButton()->current_title(), "女");

    // Return ends the typing and sends nothing: saving is the save button's.
    field.set_text("");
    ASSERT_TRUE(field.become_first_responder());
    // The trailing newline acts as the return key: it ends editing and is not kept in the text.
    TextInput::insert_text("峡谷\n");
    settle();
    EXPECT_FALSE(field.is_editing());
    EXPECT_EQ(field.text(), "峡谷");
    EXPECT_TRUE(driver().find_type("AlertView").empty());
}

TEST_F(KXComProfileSettingControllerTest, LogoutAtTheRootClosesTheStack) {
    login_guest("玩家丙");
    int notices = 0;
    auto token = NotificationCenter::default_center().add_observer(
        KXComLoginManager::logoutSucceedNotification, [&](const Notification&) { ++notices; });
    auto screen = show();
    // Logging out at the root of its stack posts one logout notice, ends the session and dismisses
    // the presented stack.
    screen->logout();
    settle();
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(CommunitySession::shareInstance().isLogin());
    EXPECT_FALSE(window().root_view_controller()->presented_view_controller());
    NotificationCenter::default_center().remove_observer(token);
}

TEST_F(KXComProfileSettingControllerTest, TheAvatarTapOpensThePickerWithItsSquareCrop) {
    login_guest("玩家丁");
    auto screen = show();
    // Tapping the portrait presents the picker wrapped in its own navigation controller.
    ASSERT_TRUE(driver().tap(screen->userPortrait()));
    settle();
    auto navigation =
        std::dynamic_pointer_cast<NavigationController>(screen->presented_view_controller());
    ASSERT_TRUE(navigation);
    auto picker =
        std::dynamic_pointer_cast<KXImagePickerController>(navigation->view_controllers().front());
    ASSERT_TRUE(picker);
    // The picker has editing on and takes exactly one picture, so a single cropped image comes
    // back.
    EXPECT_TRUE(picker->allowsEditing);
    EXPECT_EQ(picker->minimumNumberOfSelection, 1u);
    EXPECT_EQ(picker->maximumNumberOfSelection, 1u);
    // The picker holds its delegate weakly, so lock() yields the screen only while the screen is
    // alive.
    EXPECT_EQ(picker->delegate.lock(),
              std::static_pointer_cast<KXImagePickerControllerDelegate>(screen));
}

TEST_F(KXComProfileSettingControllerTest, APickedAvatarShowsUprightAtOnceAndIsUploadedUnsaved) {
    login_guest("玩家戊");
    int notices = 0;
    auto token = NotificationCenter::default_center().add_observer(
        KXComProfileSettingController::updateSuccessNotification,
        [&](const Notification&) { ++notices; });
    auto screen = show();
    // Nothing chosen: nothing happens.
    screen->imagePickerController_didFinishPickingMediaWithInfo({});
    settle();
    EXPECT_EQ(notices, 0);

    // A square as a phone held upright stores it: 4 wide, 2 high, to be turned clockwise.
    ImageSurface surface({4, 2}, 1);
    surface.painter().fill_rect(Rect(0, 0, 4, 2), Color::red());
    ImagePickerMediaInfo info;
    // Right orientation means the stored 4x2 pixels must be turned a quarter turn clockwise before
    // they display upright.
    info.editedImage = OrientedImage{surface.image(), ImageOrientation::Right};
    screen->imagePickerController_didFinishPickingMediaWithInfo(info);
    const auto shown = screen->userPortrait()->image();
    ASSERT_TRUE(shown);
    // The portrait shows the redrawn upright image, with width and height swapped from 4x2 to 2x4.
    EXPECT_EQ(shown->pixel_width(), 2);
    EXPECT_EQ(shown->pixel_height(), 4);
    // The same upright image is kept on the account that will be sent.
    EXPECT_EQ(screen->userAccount->iconImage, shown);
    // The upload starts right away, before any save, and turns on the network indicator.
    EXPECT_TRUE(NetworkActivityIndicator::is_visible());

    // Left without saving, the upload still lands and is announced.
    const auto account = screen->userAccount;
    // After closing the screen and dropping the test's reference, only the pending upload can
    // still hold the screen.
    screen->onClickClose();
    std::weak_ptr<KXComProfileSettingController> gone = screen;
    screen.reset();
    ASSERT_TRUE(wait_for([&] { return notices == 1; }));
    settle();
    EXPECT_FALSE(NetworkActivityIndicator::is_visible());
    const auto& me = CommunitySession::shareInstance().loginUser();
    // rfind with position 0 is a starts-with check: the stored address uses the community image
    // scheme.
    EXPECT_EQ(me->icon_url.small_url_string.rfind("community-image://", 0), 0u);
    // The account takes its address from the reply.
    EXPECT_EQ(account->icon_url, me->icon_url.small_url_string);
    // Once the reply has run, nothing holds the screen.
    EXPECT_TRUE(wait_for([&] { return gone.expired(); }));
    NotificationCenter::default_center().remove_observer(token);
}

// An upload that fails does not pass for a success: the old avatar comes back, the toast says
// why, and nothing announces a changed profile.
TEST_F(KXComProfileSettingControllerTest, AFailedUploadKeepsTheOldAvatarAndSaysWhy) {
    login_guest("玩家己");
    int notices = 0;
    auto token = NotificationCenter::default_center().add_observer(
        KXComProfileSettingController::updateSuccessNotification,
        [&](const Notification&) { ++notices; });
    auto screen = show();
    const ImageRef before = screen->userPortrait()->image();
    const std::string icon_before = screen->userAccount->icon_url;

    // The community cannot be reached.
    CommunityService::setBackend(std::make_shared<RemoteCommunityBackend>("http://127.0.0.1:9/"));
    ImagePickerMediaInfo info;
    info.editedImage = OrientedImage{Image::solid(Color::red()), ImageOrientation::Up};
    screen->imagePickerController_didFinishPickingMediaWithInfo(info);
    // The picked image shows at once, before the upload answers.
    EXPECT_NE(screen->userPortrait()->image(), before);
    // The indicator going out marks the end of the failed request.
    ASSERT_TRUE(wait_for([&] { return !NetworkActivityIndicator::is_visible(); }));
    settle();
    // The backend is reset before the checks below, so a failing expectation does not leave the
    // unreachable backend in place.
    CommunityService::setBackend(nullptr);

    EXPECT_EQ(notices, 0);
    EXPECT_EQ(toast_text(), "网络请求失败");
    EXPECT_EQ(screen->userPortrait()->image(), before);
    // The account's pending image is cleared and its address stays as it was before.
    EXPECT_FALSE(screen->userAccount->iconImage);
    EXPECT_EQ(screen->userAccount->icon_url, icon_before);
    EXPECT_EQ(CommunitySession::shareInstance().loginUser()->icon_url.small_url_string,
              icon_before);
    NotificationCenter::default_center().remove_observer(token);
}

TEST_F(KXComProfileSettingControllerTest, AnUprightAvatarIsNotRedrawn) {
    auto picture = Image::solid(Color::red());
    const OrientedImage upright{picture, ImageOrientation::Up};
    // An image already upright needs no redraw, so the same image comes back.
    EXPECT_EQ(KXComProfileSettingController::fixOrientation(upright), picture);
}

TEST_F(KXComProfileSettingControllerTest, ARefusedKeyShowsItsNoticeInPlaceOfTheNameForAMoment) {
    login_guest("玩家甲");
    auto screen = show();
    auto field = screen->nameField();
    field->set_text(std::string(20, 'a'));
    EXPECT_FALSE(screen->text_field_should_change_characters(*field, {20, 0}, "b"));
    // The refusal puts the too-long notice on screen and hides the field in its place.
    ASSERT_TRUE(driver().find_text("用户昵称过长"));
    EXPECT_TRUE(field->is_hidden());
    // Deleting is always allowed.
    EXPECT_TRUE(screen->text_field_should_change_characters(*field, {19, 1}, ""));
    // Advancing the driver's clock by noticeSeconds ends the notice and brings the field back.
    driver().advance(KXComProfileSettingController::noticeSeconds);
    settle();
    EXPECT_FALSE(field->is_hidden());
    EXPECT_FALSE(driver().find_text("用户昵称过长"));
}

// The notices stand where the name field stood, in its width: the longest is drawn whole, in a
// smaller size, not cut short.
TEST_F(KXComProfileSettingControllerTest, ANoticeWiderThanTheFieldShrinksToShowItWhole) {
    auto screen = show();
    auto field = screen->nameField();
    field->set_text("名");
    const std::string pattern = "昵称只能包含中文、中英文字母、数字和下划线";
    EXPECT_FALSE(screen->text_field_should_change_characters(*field, {1, 0}, "，"));
    auto notice = std::dynamic_pointer_cast<Label>(driver().find_text(pattern));
    ASSERT_TRUE(notice);
    // The notice takes exactly the field's frame.
    EXPECT_EQ(notice->frame(), field->frame());
    // The font actually drawn is smaller than the label's set font, and at that size the whole
    // line fits within the label's width.
    EXPECT_LT(notice->drawn_font().size(), notice->font().size());
    EXPECT_LE(TextLayout::measure_line(pattern, notice->drawn_font()).width,
              notice->bounds().width());
}

}  // namespace
}  // namespace lx::test

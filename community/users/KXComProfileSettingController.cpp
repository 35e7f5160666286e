/*
 * Builds the account settings form by hand-placing every view from the view's width at load time,
 * then fills it from the session's login user. Gender lives in selected_gender_ as 0 or 1 while
 * the form is edited and is written into the account only on Save, while the nickname is checked
 * both as it is typed and again on Save. Most taps and timers reach the screen through weak
 * handles, so they do nothing once it is gone, while the avatar upload and the save request hold a
 * strong handle and run to their end. Closing, saving and logging out choose between dismissing
 * the screen and popping it by whether it is the root of its navigation stack.
 */
#include "community/users/KXComProfileSettingController.h"

#include "community/editors/KXImagePickerController.h"
#include "community/foundation/KXComAccountCheck.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComButton.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "community/foundation/KXComWeakAction.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

constexpr double kSettingAvatarSize = 80;
constexpr double kSettingRowHeight = 44;
constexpr double kSettingMargin = 15;
constexpr double kLabelWidth = 80;
constexpr double kNoticeMinimumScale = 0.5;

std::string male_text() {
    return KXComResources::string("kx_com_male", "男");
}

std::string female_text() {
    return KXComResources::string("kx_com_female", "女");
}

// The root of its navigation stack, or a screen without one.
bool is_stack_root(lx::ViewController& screen) {
    auto navigation = screen.navigation_controller();
    // A stack with one controller has this screen as its root: size 1 gives true, size 2 gives
    // false.
    return !navigation || navigation->view_controllers().size() < 2;
}

}  // namespace

std::weak_ptr<KXComProfileSettingController> KXComProfileSettingController::weak_self() {
    // shared_from_this needs the screen to be owned by a std::shared_ptr already; otherwise it
    // throws std::bad_weak_ptr (C++17).
    return std::static_pointer_cast<KXComProfileSettingController>(shared_from_this());
}

void KXComProfileSettingController::view_did_load() {
    setDoNotShowBackButton(true);
    KXComViewController::view_did_load();
    // A registration error handed in by the opener is shown as a toast as soon as the view loads.
    if (registerError)
        KXComShowToast::showFetchResultTipWithError(registerError);
    // setUserProfile writes into the account, so an empty one must exist before that call.
    if (!userAccount)
        userAccount = std::make_shared<CommunityUserAccount>();
    build_form();
    // Runs after build_form because it writes into the name field, avatar view and gender button
    // that build_form creates.
    setUserProfile();
    // Any nonzero gender counts as male: gender 2 gives 1, a missing gender gives 0.
    selected_gender_ = userAccount->gender.value_or(0) != 0 ? 1 : 0;

    auto weak = weak_self();
    KXComAddition::setRightButtonWithTitle_action(
        *this, KXComResources::string("kx_com_save", "保存"), [weak] {
            if (auto self = weak.lock())
                self->onClickSave();
        });
    // The back picture closes through onClickClose, so the opener hears of it.
    if (auto back = KXComBarButtonItem::initWithNormalImageNameWithBackItem_target_action(
            "kx_forum_back_gray", [weak] {
                if (auto self = weak.lock())
                    self->onClickClose();
            })) {
        // The custom view is 20×19 and the arrow button inside it 10×19.
        back->custom_view()->set_frame({0, 0, 20, 19});
        back->customButtonView()->set_frame({0, 0, 10, 19});
        navigation_item().set_left_item(back);
    }
    KXComAddition::setForumUITitle(*this, KXComResources::string("kx_com_profileSetting", "设置"));
}

std::shared_ptr<lx::Button> KXComProfileSettingController::add_button(
    lx::Rect frame,
    const std::string& title,
    void (KXComProfileSettingController::*action)()) {
    // Every button made here shares one dark gray, 16-point look; the action is bound to this
    // screen through KXComWeakAction.
    auto button = lx::View::make<lx::Button>(frame);
    button->set_title(title);
    button->set_title_color(lx::Color::dark_gray());
    button->set_title_font(lx::Font::system(16));
    button->add_action(lx::ControlEventTouchUpInside, KXComWeakAction(*this, action));
    view()->add_subview(button);
    return button;
}

void KXComProfileSettingController::build_form() {
    const double w = view()->bounds().width();
    portrait_ = lx::View::make<CommunityRemoteImageView>(
        lx::Rect((w - kSettingAvatarSize) / 2, 20, kSettingAvatarSize, kSettingAvatarSize));
    // A radius of half the side turns the square into a circle.
    portrait_->set_corner_radius(kSettingAvatarSize / 2);
    portrait_->set_clips_to_bounds(true);
    portrait_->setNeedCutOff(true);
    portrait_->set_user_interaction_enabled(true);
    auto weak = weak_self();
    portrait_->add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>([weak](auto&) {
        if (auto self = weak.lock())
            self->onClickChangeUserImage();
    }));
    view()->add_subview(portrait_);

    auto add_caption = [&](double y, const std::string& text) {
        auto label =
            lx::View::make<lx::Label>(lx::Rect(kSettingMargin, y, kLabelWidth, kSettingRowHeight));
        label->set_text(text);
        label->set_font(KXComResources::font(15));
        view()->add_subview(label);
    };
    // Rows stack at 44 apart: name at 120, gender at 164, push at 208; the value column starts at
    // x = 95 and on a 375-wide view is 375 − 95 − 15 = 265 wide.
    const double name_y = 120;
    const double gender_y = name_y + kSettingRowHeight;
    const double push_y = gender_y + kSettingRowHeight;
    const double value_x = kSettingMargin + kLabelWidth;
    const double value_w = w - value_x - kSettingMargin;
    add_caption(name_y, KXComResources::string("kx_com_nickname", "昵称"));
    add_caption(gender_y, KXComResources::string("kx_com_gender", "性别"));
    add_caption(push_y, KXComResources::string("kx_com_message_status", "消息推送"));

    // The 30-high field sits 7 below its row's top, centring it in the 44-high row: (44 − 30) / 2
    // = 7.
    name_field_ = lx::View::make<lx::TextField>(lx::Rect(value_x, name_y + 7, value_w, 30));
    name_field_->set_border_style(lx::TextBorderStyle::RoundedRect);
    name_field_->set_delegate(std::static_pointer_cast<lx::TextFieldDelegate>(weak_self().lock()));
    view()->add_subview(name_field_);

    gender_button_ = add_button(lx::Rect(value_x, gender_y, value_w, kSettingRowHeight), "",
                                &KXComProfileSettingController::onClickChangeGender);

    // This app registers for no push messages, so the line always reads closed.
    push_status_ = lx::View::make<lx::Label>(lx::Rect(value_x, push_y, value_w, kSettingRowHeight));
    push_status_->set_text(KXComResources::string("kx_com_message_status_close", "已关闭"));
    push_status_->set_text_color(lx::Color::gray());
    view()->add_subview(push_status_);

    // The logout button's top is 208 + 44 + 30 = 282, and it is 40 high.
    logout_button_ = add_button(
        lx::Rect(kSettingMargin, push_y + kSettingRowHeight + 30, w - 2 * kSettingMargin, 40),
        KXComResources::string("kx_com_logout", "退出登录"),
        &KXComProfileSettingController::logout);
    logout_button_->set_border_color(KXComTools::colorWithHexString("FF9D0F"));
    logout_button_->set_border_width(1);
    logout_button_->set_corner_radius(3);

    // The gender picker: one column of two rows, "女" and "男", over the logout button.
    gender_picker_ = lx::View::make<lx::View>(
        lx::Rect(0, push_y + kSettingRowHeight + 20, w, 2 * kSettingRowHeight));
    gender_picker_->set_background_color(KXComTools::colorWithHexString("#F1F6F7"));
    gender_picker_->set_hidden(true);
    for (int gender = 0; gender < 2; ++gender) {
        auto row = lx::View::make<lx::Button>(
            lx::Rect(0, gender * kSettingRowHeight, w, kSettingRowHeight));
        row->set_title(gender ? male_text() : female_text());
        row->set_title_color(lx::Color::black());
        // The tag is the gender itself, 0 for the "女" row and 1 for the "男" row, and pickGender
        // receives it as is.
        row->set_tag(gender);
        row->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
            if (auto self = weak.lock())
                self->pickGender(sender.tag());
        });
        gender_picker_->add_subview(row);
    }
    view()->add_subview(gender_picker_);
}

void KXComProfileSettingController::setUserProfile() {
    const auto& user = CommunitySession::shareInstance().loginUser();
    // With no login user the account gets an empty name, no gender and an empty icon address.
    userAccount->name = user ? user->name : "";
    userAccount->gender = user ? std::optional<int>(user->gender) : std::nullopt;
    userAccount->icon_url = user ? user->icon_url.small_url_string : "";
    name_field_->set_text(userAccount->name);
    const int gender = userAccount->gender.value_or(0);
    // A missing gender reads as 0 and so takes the female placeholder.
    portrait_->setPlaceholderImage(KXComResources::image(gender == 1 ? "male" : "female"));
    portrait_->setImageURL(userAccount->icon_url);
    // Only the button's title is refreshed; selected_gender_ is left as it was.
    setGender(gender);
}

void KXComProfileSettingController::setGender(int gender) {
    // Mirrors the rule in view_did_load: 0 reads as female, any other value as male.
    gender_button_->set_title(gender != 0 ? male_text() : female_text());
}

void KXComProfileSettingController::onClickChangeUserImage() {
    // Without access to the photo library the tap does nothing.
    if (!KXImagePickerController::isAccessible())
        return;
    auto picker = lx::ViewController::make<KXImagePickerController>();
    picker->allowsEditing = true;
    picker->minimumNumberOfSelection = 1;
    picker->maximumNumberOfSelection = 1;
    // The delegate interface is a sibling base, out of reach of a single static cast, so the
    // pointer is cast down to this class first and then up to the delegate.
    picker->delegate = std::static_pointer_cast<KXImagePickerControllerDelegate>(
        std::static_pointer_cast<KXComProfileSettingController>(shared_from_this()));
    present(lx::ViewController::make<KXComNavigationController>(picker), true);
}

lx::ImageRef KXComProfileSettingController::fixOrientation(const lx::OrientedImage& image) {
    return image.upright();
}

void KXComProfileSettingController::imagePickerController_didFinishPickingMediaWithInfo(
    const lx::ImagePickerMediaInfo& info) {
    // A pick without an edited (cropped) image is ignored.
    if (!info.editedImage || !info.editedImage->image)
        return;
    lx::ImageRef image = fixOrientation(*info.editedImage);
    if (!image)
        return;
    // The picture stands in for whatever the old address was still loading.
    portrait_->cancelImageLoad();
    portrait_->set_image(image);
    // The old picture is kept so a failed upload can put it back.
    const lx::ImageRef previous = userAccount->iconImage;
    userAccount->iconImage = image;
    // The reply keeps the screen alive: the upload finishes, and is announced, also when the
    // screen was left without saving.
    auto self = std::static_pointer_cast<KXComProfileSettingController>(shared_from_this());
    // Held by shared pointer, so the copy captured by the reply can end the activity once the
    // reply arrives.
    auto activity = std::make_shared<lx::NetworkActivityIndicator::Activity>(
        lx::NetworkActivityIndicator::begin());
    CommunityWriteRequests::updateUserIcon(
        image, [self, activity, image, previous](const std::optional<CommunityImageUrl>& urls,
                                                 const std::optional<lx::Error>& error) {
            activity->end();
            if (error)
                self->avatarUploadFailed(*error, previous);
            else
                self->avatarUploaded(image, urls);
        });
}

void KXComProfileSettingController::avatarUploaded(const lx::ImageRef& image,
                                                   const std::optional<CommunityImageUrl>& urls) {
    // Without addresses in the reply the account keeps its old icon address.
    if (urls)
        userAccount->icon_url = urls->small_url_string;
    // The uploaded picture, whatever a later pick refused meanwhile put back.
    portrait_->cancelImageLoad();
    portrait_->set_image(image);
    lx::NotificationCenter::default_center().post(
        updateSuccessNotification,
        std::static_pointer_cast<KXComProfileSettingController>(shared_from_this()));
}

void KXComProfileSettingController::avatarUploadFailed(const lx::Error& error,
                                                       const lx::ImageRef& previous) {
    KXComShowToast::showFetchResultTipWithError(error);
    // icon_url changes only on success, so reloading it here brings back the avatar from before
    // the pick.
    userAccount->iconImage = previous;
    portrait_->setImageURL(userAccount->icon_url);
}

void KXComProfileSettingController::onClickChangeGender() {
    // Ends name editing first, so the keyboard and the picker are not both up at once.
    name_field_->resign_first_responder();
    gender_picker_->set_hidden(false);
    logout_button_->set_hidden(true);
}

void KXComProfileSettingController::pickGender(int gender) {
    // Normalised the same way as in view_did_load: any nonzero tag gives 1.
    selected_gender_ = gender != 0 ? 1 : 0;
    setGender(selected_gender_);
    gender_picker_->set_hidden(true);
    logout_button_->set_hidden(false);
}

bool KXComProfileSettingController::isIncludeSpecialCharact(const std::string& text) {
    return KXComLoginManager::isIncludeSpecialCharact(text);
}

bool KXComProfileSettingController::text_field_should_change_characters(
    lx::TextField& field,
    lx::TextRange,
    const std::string& replacement) {
    // Measured in UTF-16 units and on the text before the edit, so once the field holds the
    // maximum, any insertion is refused, while deletions still pass.
    if (lx::Text::utf16_length(field.text()) >= KXComAccountCheck::nicknameMaxLength &&
        !replacement.empty()) {
        creatNoticeLabelWithView(
            KXComResources::string("kx_com_userNicknameTooLong", "用户昵称过长"));
        return false;
    }
    // A deletion needs no pattern check.
    if (replacement.empty())
        return true;
    if (isIncludeSpecialCharact(replacement)) {
        creatNoticeLabelWithView(
            KXComResources::string("kx_com_inputCharacterDoesNotConformRequirements",
                                   "昵称只能包含中文、中英文字母、数字和下划线"));
        return false;
    }
    return true;
}

bool KXComProfileSettingController::text_field_should_return(lx::TextField& field) {
    field.resign_first_responder();
    return true;
}

void KXComProfileSettingController::creatNoticeLabelWithView(const std::string& text) {
    // The label is made once, on the name field's frame, and reused for every later notice.
    if (!notice_label_) {
        notice_label_ = lx::View::make<lx::Label>(name_field_->frame());
        notice_label_->set_text_alignment(lx::TextAlignment::Center);
        notice_label_->set_text_color(lx::Color::gray());
        notice_label_->set_font(lx::Font::system(13));
        // The longest notice is wider than the field on a phone: it shrinks rather than lose
        // its end.
        notice_label_->set_adjusts_font_size_to_fit_width(true);
        notice_label_->set_minimum_scale_factor(kNoticeMinimumScale);
        view()->add_subview(notice_label_);
    }
    notice_label_->set_text(text);
    notice_label_->set_hidden(false);
    // The notice takes the field's place until hiddenNoticeView shows the field again.
    name_field_->set_hidden(true);
    auto weak = weak_self();
    lx::after(noticeSeconds, lx::DispatchQueue::main(), [weak] {
        if (auto self = weak.lock())
            self->hiddenNoticeView();
    });
}

void KXComProfileSettingController::hiddenNoticeView() {
    if (notice_label_)
        notice_label_->set_hidden(true);
    name_field_->set_hidden(false);
}

void KXComProfileSettingController::show_alert(const std::string& key,
                                               const std::string& fallback) {
    // The alert has no delegate and only an OK button, so dismissing it triggers nothing further.
    lx::View::make<lx::AlertView>(
        KXComResources::string("kx_com_sorry", "抱歉"), KXComResources::string(key, fallback),
        std::weak_ptr<lx::AlertViewDelegate>(), KXComResources::string("kx_com_ok", "好的"))
        ->show();
}

void KXComProfileSettingController::onClickSave() {
    name_field_->resign_first_responder();
    const std::string name = name_field_->text();
    const auto length = lx::Text::utf16_length(name);
    // Checked in order: too short, then too long, then the pattern; the first failure shows its
    // alert and stops the save.
    if (length < KXComAccountCheck::nicknameMinLength) {
        show_alert("kx_com_userNicknameTooShort", "用户昵称太短了");
        return;
    }
    if (length > KXComAccountCheck::nicknameMaxLength) {
        show_alert("kx_com_userNicknameTooLong", "用户昵称过长");
        return;
    }
    if (isIncludeSpecialCharact(name)) {
        show_alert("kx_com_inputCharacterDoesNotConformRequirements",
                   "昵称只能包含中文、中英文字母、数字和下划线");
        return;
    }
    userAccount->name = name;
    // The only place the picked gender reaches the account.
    userAccount->gender = selected_gender_;
    if (settingCompletion) {
        // In this mode nothing is sent and the form is not refilled; the receiver decides what
        // follows.
        settingCompletion(shared_from_this(), userAccount);
        return;
    }
    // A strong handle, so the screen lives until the reply arrives even if it was left meanwhile.
    auto self = std::static_pointer_cast<KXComProfileSettingController>(shared_from_this());
    CommunityWriteRequests::updateProfile(*userAccount, [self](std::optional<lx::Error> error) {
        if (error) {
            KXComShowToast::showFetchResultTipWithError(error);
        } else {
            lx::NotificationCenter::default_center().post(updateSuccessNotification, self);
            // Copied out first, so the callback is kept whatever happens to the screen during the
            // dismissal.
            auto done = self->updateCompletion;
            if (is_stack_root(*self)) {
                // As a stack's root, the callback waits for the dismissal to finish; otherwise it
                // runs before the pop.
                self->dismiss(true, [done] {
                    if (done)
                        done();
                });
            } else {
                if (done)
                    done();
                if (auto navigation = self->navigation_controller())
                    navigation->pop(true);
            }
        }
        // Runs after either outcome, refilling the form from the session's login user.
        self->setUserProfile();
    });
}

void KXComProfileSettingController::onClickClose() {
    if (is_stack_root(*this))
        dismiss(true);
    else if (auto navigation = navigation_controller())
        navigation->pop(true);
    // Moved out and then reset, so the callback is cleared before it runs and runs at most once.
    if (auto closed = std::move(closeCompletion)) {
        closeCompletion = {};
        closed();
    }
}

void KXComProfileSettingController::logout() {
    // The session logs out before the notification goes out, so listeners already see no login
    // user.
    KXComLoginManager::userLogout();
    lx::NotificationCenter::default_center().post(KXComLoginManager::logoutSucceedNotification);
    if (is_stack_root(*this))
        dismiss(true);
    else if (auto navigation = navigation_controller())
        navigation->pop_to_root(true);
}

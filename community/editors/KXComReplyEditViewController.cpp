/*
 * Builds the reply editor's screen when the view loads and sends every input to the one
 * KXComPostReplyEditView: typed edits, emoji and back space from the emoji keyboard, and pictures
 * from the albums or the camera. view_did_load has to create the panel first, because the text
 * view, the keyboard bar and the placeholder all depend on it. Each callback holds the controller
 * weakly, so an editor that has gone ignores late events. Keyboard notifications move the panel's
 * content above the keyboard, and the destructor removes both observers. The bar's button swaps
 * the text view's input view between the system keyboard and the emoji keyboard, then refocuses so
 * the swap takes effect.
 */
#include "community/editors/KXComReplyEditViewController.h"

#include <algorithm>

#include "community/editors/KXComEmojiKeyboardView.h"
#include "community/editors/KXImagePickerController.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/foundation/Text.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/widgets/CameraPickerController.h"
#include "services/community/CommunitySession.h"

namespace {

// Restricted and Denied both count as refused. Any other status, including one the user has not
// been asked about yet, lets the caller go on to its own checks.
bool refused(lx::AuthorizationStatus status) {
    return status == lx::AuthorizationStatus::Restricted ||
           status == lx::AuthorizationStatus::Denied;
}

}  // namespace

// The observer blocks hold the controller only weakly, but they would stay registered with the
// default center without these calls.
KXComReplyEditViewController::~KXComReplyEditViewController() {
    auto& center = lx::NotificationCenter::default_center();
    center.remove_observer(showToken_);
    center.remove_observer(hideToken_);
}

void KXComReplyEditViewController::view_did_load() {
    set_prefers_status_bar_hidden(true);
    view()->set_background_color(lx::Color::white());
    createPostReplyEditView();
    // The session's limit is read here and only applied at the end, once the panel, the bar and
    // the emoji keyboard exist.
    const auto limit = CommunitySession::shareInstance().maxCommentLength();
    // Every block below captures this weak pointer, so the panel, the notification center and the
    // text view never keep the controller alive. shared_from_this needs the controller to be owned
    // by a shared_ptr already.
    std::weak_ptr<KXComReplyEditViewController> weak =
        std::static_pointer_cast<KXComReplyEditViewController>(shared_from_this());
    // This must follow createPostReplyEditView, because the text view belongs to the panel.
    // createMenuView and createPlaceholderLabel both use textView_.
    textView_ = postReplyEditView_->textView();
    // The bar rides on the keyboard from the first focus on.
    createMenuView();
    // The panel reports the source as a number: 1 opens the camera and 0 opens the albums. Any
    // other value only gives the focus back to the text view.
    postReplyEditView_->getImageBlock = [weak](long source) {
        auto self = weak.lock();
        if (!self)
            return;
        if (source == 1)
            self->takePhoto();
        else if (source == 0)
            self->createImagePicker();
        else
            self->textView_->become_first_responder();
    };
    // The will-show notification is used so the content moves while the keyboard comes up. The
    // did-hide notification places it again after the keyboard has gone.
    auto& center = lx::NotificationCenter::default_center();
    showToken_ = center.add_observer(lx::Keyboard::kWillShowNotification,
                                     [weak](const lx::Notification& notification) {
                                         if (auto self = weak.lock())
                                             self->keyboardWillShow(notification);
                                     });
    hideToken_ = center.add_observer(lx::Keyboard::kDidHideNotification,
                                     [weak](const lx::Notification& notification) {
                                         if (auto self = weak.lock())
                                             self->keyboardDidHide(notification);
                                     });
    // Only a reply to a named author gets a placeholder. Without one, placeholderLabel_ stays null
    // and updateTextViewWord skips it.
    if (!commentcreator.empty())
        createPlaceholderLabel();
    // Typed edits arrive here. Emoji inserts and back space from the emoji keyboard call
    // updateTextViewWord themselves.
    textView_->add_action(lx::ControlEventEditingChanged, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->updateTextViewWord();
    });
    // The emoji keyboard is built once, before the bar's button can first be tapped, so the toggle
    // always has a view to swap in.
    createEmojiKeyboardView();
    // A negative limit from the session is raised to 0 before the cast, so it cannot wrap to a
    // huge unsigned length. For example, -1 becomes 0.
    postReplyEditView_->displayWithMaxLength_commitBlock_cancelBlock(
        static_cast<unsigned long>(std::max(limit, 0)), commitBlock, cancelBlock);
}

void KXComReplyEditViewController::createPostReplyEditView() {
    // The panel fills the whole view. layout_if_needed runs at once so the text view's bounds are
    // real before the placeholder takes its width from them.
    postReplyEditView_ = lx::View::make<KXComPostReplyEditView>(view()->bounds());
    view()->add_subview(postReplyEditView_);
    postReplyEditView_->layout_if_needed();
}

void KXComReplyEditViewController::createPlaceholderLabel() {
    // The label is placed at the text view's inset across and moved up by the same inset. It is 40
    // points tall and as wide as the text view, and widens with it.
    placeholderLabel_ = lx::View::make<lx::Label>(
        lx::Rect(lx::TextView::kInset, -lx::TextView::kInset, textView_->bounds().width(), 40));
    placeholderLabel_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    placeholderLabel_->set_font(textView_->font());
    placeholderLabel_->set_background_color(lx::Color::clear());
    placeholderLabel_->set_text_color(lx::Color::gray());
    // commentcreator fills the template's %@.
    placeholderLabel_->set_text(KXComResources::fill(
        KXComResources::string("kx_com_replyCreator_template", "回复 %@:"), commentcreator));
    // Touches reach the text view under it.
    placeholderLabel_->set_user_interaction_enabled(false);
    // As a subview of the text view, the label scrolls with the text.
    textView_->add_subview(placeholderLabel_);
}

void KXComReplyEditViewController::createMenuView() {
    // The bar spans the view's width and is kMenuHeight (45) points tall, with a one-point rule
    // along its top edge.
    const double width = view()->bounds().width();
    menuView_ = lx::View::make(lx::Rect(0, 0, width, kMenuHeight));
    menuView_->set_background_color(lx::Color::white());
    auto line = lx::View::make(lx::Rect(0, 0, width, 1));
    line->set_background_color(KXComTools::colorWithHexString("eeeff3"));
    line->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    menuView_->add_subview(line);
    // The 30-point button sits 7.5 points down, which centres it vertically in the 45-point bar:
    // (45 - 30) / 2 = 7.5.
    emojiBtn_ = lx::View::make<lx::Button>(lx::Rect(15, 7.5, 30, 30));
    emojiBtn_->set_accessibility_label(KXComResources::string("kx_com_emoji", "表情"));
    std::weak_ptr<KXComReplyEditViewController> weak =
        std::static_pointer_cast<KXComReplyEditViewController>(shared_from_this());
    emojiBtn_->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->handleBtnChangeEmojiBtnImg();
    });
    menuView_->add_subview(emojiBtn_);
    // The button starts with the emoji image, because the system keyboard is the one that shows
    // first.
    changeEmojiBtnImg_withTextView(true, *textView_);
    // As the accessory view, the bar shows on top of whichever keyboard is the text view's input.
    textView_->set_input_accessory_view(menuView_);
}

void KXComReplyEditViewController::createEmojiKeyboardView() {
    if (emojiKeyboardView_)
        return;
    // The keyboard is given the controller, which is its KXComEmojiKeyboardViewDelegate.
    emojiKeyboardView_ = KXComEmojiKeyboardView::inputView(
        view()->bounds().width(),
        std::static_pointer_cast<KXComReplyEditViewController>(shared_from_this()));
}

void KXComReplyEditViewController::handleBtnChangeEmojiBtnImg() {
    showEmojiKeyboardViewWithTextView(*textView_);
}

void KXComReplyEditViewController::showEmojiKeyboardViewWithTextView(lx::TextView& textView) {
    // A non-null input view means the emoji keyboard is the current input.
    const bool emojiShown = textView.input_view() != nullptr;
    textView.set_input_view(emojiShown ? nullptr : emojiKeyboardView_);
    // The focus is dropped and taken back so the text view shows the new input view at once.
    textView.resign_first_responder();
    textView.become_first_responder();
    // The button shows what a tap would bring: the emoji image while the system keyboard is up,
    // and the keyboard image while the emoji keyboard is up.
    changeEmojiBtnImg_withTextView(emojiShown, textView);
}

void KXComReplyEditViewController::changeEmojiBtnImg_withTextView(bool showEmoji,
                                                                  lx::TextView& textView) {
    // Calls for any other text view leave the button as it is.
    if (&textView != textView_.get())
        return;
    const std::string name = showEmoji ? "kx_edit_emoji" : "kx_edit_keyboard";
    emojiBtn_->set_background_image(KXComResources::image(name + "_normal"));
    emojiBtn_->set_background_image(KXComResources::image(name + "_highlight"),
                                    lx::ControlStateHighlighted);
}

void KXComReplyEditViewController::appendEmoji_withUITextView(const std::string& emoji,
                                                              lx::TextView& textView) {
    // The emoji goes in where the caret stands (a tap or an arrow key moves it), before a
    // selection, which it leaves in the text; the prefix is taken in whole characters.
    const std::string text = textView.text();
    // Offsets are counted in UTF-16 units, and the caret is capped at the text's length. For
    // example, text "ab" with the caret at 1 and a two-unit emoji becomes the text "a", then the
    // emoji, then "b", with the caret at 1 + 2 = 3.
    const std::size_t caret =
        std::min(textView.selected_range().location, lx::Text::utf16_length(text));
    // The prefix is widened to whole composed characters, so a caret inside a surrogate pair or a
    // combined sequence moves to its end instead of splitting it.
    const std::size_t prefix = lx::Text::composed_range_for_range(text, {0, caret}).end();
    // The text is a UTF-8 string, so the UTF-16 offset is turned into a byte offset before
    // cutting.
    const std::size_t cut = lx::Text::byte_offset_for_utf16(text, prefix);
    textView.set_text(text.substr(0, cut) + emoji + text.substr(cut));
    textView.set_selected_range({prefix + lx::Text::utf16_length(emoji), 0});
    updateTextViewWord();
}

void KXComReplyEditViewController::emojiKeyBoardView_didUseEmoji(KXComEmojiKeyboardView&,
                                                                 const std::string& emoji) {
    appendEmoji_withUITextView(emoji, *textView_);
}

void KXComReplyEditViewController::emojiKeyBoardViewDidPressBackSpace(KXComEmojiKeyboardView&) {
    // delete_backward works at the caret, so the emoji keyboard's back space behaves like the
    // system one. The placeholder and the counter are then refreshed.
    textView_->delete_backward();
    updateTextViewWord();
}

void KXComReplyEditViewController::updateTextViewWord() {
    // The placeholder shows only while the text is empty.
    if (placeholderLabel_)
        placeholderLabel_->set_hidden(!textView_->text().empty());
    postReplyEditView_->textViewDidChange();
}

void KXComReplyEditViewController::showAlert(const std::string& message) {
    // The alert has an empty title, no delegate and a single button; it only informs.
    lx::View::make<lx::AlertView>("", message, std::weak_ptr<lx::AlertViewDelegate>(),
                                  KXComResources::string("kx_com_ok", "好的"))
        ->show();
}

void KXComReplyEditViewController::createImagePicker() {
    // A refused library shows the alert and stops. A library that is not accessible stops without
    // a word.
    if (refused(lx::AssetsLibrary::authorization_status())) {
        showAlert(KXComResources::string("kx_com_photoAlbumAuthentication",
                                         "本应用无访问照片的权限，如需访问，可在设置中修改"));
        return;
    }
    if (!KXImagePickerController::isAccessible())
        return;
    auto picker = lx::ViewController::make<KXImagePickerController>();
    // Exactly one picture can be chosen, matching the panel's single picture.
    picker->minimumNumberOfSelection = 1;
    picker->maximumNumberOfSelection = 1;
    std::weak_ptr<KXComReplyEditViewController> weak =
        std::static_pointer_cast<KXComReplyEditViewController>(shared_from_this());
    // A cancelled pick leaves the panel's picture as it was.
    picker->finishHandle = [weak](bool cancelled, const std::vector<lx::AssetRef>& assets) {
        auto self = weak.lock();
        if (self && !cancelled)
            self->postReplyEditView_->setImageAssets(assets);
    };
    // The picker is wrapped in the community navigation controller so it can push its grid and
    // crop screens. The text view gets the focus again when presenting completes.
    present(std::make_shared<KXComNavigationController>(picker), true, [weak] {
        if (auto self = weak.lock())
            self->textView_->become_first_responder();
    });
}

void KXComReplyEditViewController::takePhoto() {
    if (refused(lx::CaptureDevice::authorization_status())) {
        showAlert("本应用无访问相机的权限，如需访问，可在设置中修改");
        return;
    }
    // On a machine without a camera nothing opens and no alert shows.
    if (!lx::CaptureDevice::has_camera())
        return;
    auto self = std::static_pointer_cast<KXComReplyEditViewController>(shared_from_this());
    auto picker = lx::ViewController::make<lx::CameraPickerController>();
    // With the controller as the picker's delegate, the photo comes back through
    // camera_picker_did_finish_picking_media.
    picker->delegate = std::static_pointer_cast<lx::CameraPickerControllerDelegate>(self);
    std::weak_ptr<KXComReplyEditViewController> weak = self;
    present(picker, true, [weak] {
        if (auto editor = weak.lock())
            editor->textView_->become_first_responder();
    });
}

void KXComReplyEditViewController::camera_picker_did_finish_picking_media(
    lx::CameraPickerController& picker,
    const lx::ImagePickerMediaInfo& info) {
    // The picker is dismissed before the photo is handed to the panel.
    picker.dismiss(true);
    imagePickerController_didFinishPickingMediaWithInfo(info);
}

void KXComReplyEditViewController::imagePickerController_didFinishPickingMediaWithInfo(
    const lx::ImagePickerMediaInfo& info) {
    postReplyEditView_->addPickedImage(info.originalImage.upright());
}

void KXComReplyEditViewController::keyboardWillShow(const lx::Notification& notification) {
    // Keyboard notifications come from the whole app, so an editor that is not on screen ignores
    // them.
    if (!is_on_screen())
        return;
    // Only the height of the keyboard's end frame is used. For example, a 667-point view and a
    // 291-point keyboard pass 291 and 376 (667 - 291) to the panel.
    const double keyboard =
        lx::Keyboard::frame(notification.user_info, lx::Keyboard::kFrameEndKey).height();
    const double height = view()->bounds().height();
    lx::View::animate(
        0.3, [&] { postReplyEditView_->setContentBottom_height(keyboard, height - keyboard); });
}

void KXComReplyEditViewController::keyboardDidHide(const lx::Notification& notification) {
    if (!is_on_screen())
        return;
    const double keyboard =
        lx::Keyboard::frame(notification.user_info, lx::Keyboard::kFrameEndKey).height();
    auto content = postReplyEditView_->contentView();
    lx::Rect frame = content->frame();
    // The content's bottom edge is put the end frame's height above the view's bottom. For
    // example, a 667-point view, a 45-point height and 200-point content give y = 667 - 45 - 200 =
    // 422.
    frame.origin.y = view()->bounds().height() - keyboard - frame.height();
    content->set_frame(frame);
}

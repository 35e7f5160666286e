#pragma once

#include <functional>
#include <memory>
#include <string>

#include "community/editors/KXComEmojiKeyboardViewDelegate.h"
#include "community/editors/KXComPostReplyEditView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/ImagePickerMediaInfo.h"
#include "platform/ui/ViewController.h"
#include "platform/widgets/CameraPickerControllerDelegate.h"

namespace lx {
class Button;
class Label;
class TextView;
}  // namespace lx
class KXComEmojiKeyboardView;

// The full-screen editor of a comment on a post or a reply to one of its comments: one
// KXComPostReplyEditView, with the placeholder "回复 <name>:" in its empty text when there is a
// comment author to reply to, a bar on top of the keyboard that swaps the system keyboard and
// the emoji keyboard, and at most one picture from the camera or the albums. The editor sends
// nothing: its opener sets the blocks, presents it and dismisses it from the blocks.
class KXComReplyEditViewController : public lx::ViewController,
                                     public KXComEmojiKeyboardViewDelegate,
                                     public lx::CameraPickerControllerDelegate {
public:
    KXComReplyEditViewController() = default;
    ~KXComReplyEditViewController() override;

    const char* class_name() const override { return "KXComReplyEditViewController"; }

    // Set before the view loads.
    KXComPostReplyEditView::CommitBlock commitBlock;
    std::function<void()> cancelBlock;
    // The replied comment's author; empty for a comment on the post (no placeholder then).
    std::string commentcreator;

    const std::shared_ptr<KXComPostReplyEditView>& postReplyEditView() const {
        return postReplyEditView_;
    }
    const std::shared_ptr<lx::TextView>& textView() const { return textView_; }
    // Nothing without a comment author.
    const std::shared_ptr<lx::Label>& placeholderLabel() const { return placeholderLabel_; }
    const std::shared_ptr<lx::View>& menuView() const { return menuView_; }
    const std::shared_ptr<lx::Button>& emojiBtn() const { return emojiBtn_; }
    const std::shared_ptr<KXComEmojiKeyboardView>& emojiKeyboardView() const {
        return emojiKeyboardView_;
    }

    // After every change of the text: the placeholder, then the panel's counter.
    void updateTextViewWord();
    // The bar's toggle: the emoji keyboard in place of the system keyboard, or back.
    void handleBtnChangeEmojiBtnImg();
    // The picture sources: the albums (one picture) and the camera (nothing opens on a machine
    // without one).
    void createImagePicker();
    void takePhoto();
    // The camera's photo, turned upright, becomes the reply's picture.
    void imagePickerController_didFinishPickingMediaWithInfo(const lx::ImagePickerMediaInfo& info);
    // lx::CameraPickerControllerDelegate: the picker goes and the photo is taken in.
    void camera_picker_did_finish_picking_media(lx::CameraPickerController& picker,
                                                const lx::ImagePickerMediaInfo& info) override;

    void emojiKeyBoardView_didUseEmoji(KXComEmojiKeyboardView& keyboard,
                                       const std::string& emoji) override;
    void emojiKeyBoardViewDidPressBackSpace(KXComEmojiKeyboardView& keyboard) override;

    static constexpr double kMenuHeight = 45;

protected:
    void view_did_load() override;

private:
    void createPostReplyEditView();
    void createPlaceholderLabel();
    void createMenuView();
    void createEmojiKeyboardView();
    void showEmojiKeyboardViewWithTextView(lx::TextView& textView);
    void changeEmojiBtnImg_withTextView(bool showEmoji, lx::TextView& textView);
    void appendEmoji_withUITextView(const std::string& emoji, lx::TextView& textView);
    void keyboardWillShow(const lx::Notification& notification);
    void keyboardDidHide(const lx::Notification& notification);
    void showAlert(const std::string& message);

    std::shared_ptr<KXComPostReplyEditView> postReplyEditView_;
    std::shared_ptr<lx::TextView> textView_;
    std::shared_ptr<lx::Label> placeholderLabel_;
    std::shared_ptr<lx::View> menuView_;
    std::shared_ptr<lx::Button> emojiBtn_;
    std::shared_ptr<KXComEmojiKeyboardView> emojiKeyboardView_;
    lx::NotificationCenter::Token showToken_ = 0;
    lx::NotificationCenter::Token hideToken_ = 0;
};

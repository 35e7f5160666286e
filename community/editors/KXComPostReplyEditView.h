#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/photos/Asset.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/View.h"

namespace lx {
class Button;
class Label;
class TextView;
}  // namespace lx

// The reply editor's panel: a bar with cancel and send, the reply text, one optional picture
// (an add button that becomes the picture, with a delete badge) and a counter of the text's
// length against the limit. The content area sits at the bottom of the panel above the
// keyboard. Send checks the reply (text or a picture, text not past the limit; each refusal a
// toast and the panel stays); a reply that passes goes, as typed, with the picture to the
// commit block and the panel leaves its superview. Cancel leaves it and then runs the cancel
// block. The add button asks the owner for a picture (0 albums, 1 camera) through
// `getImageBlock`.
class KXComPostReplyEditView : public lx::View, public lx::ActionSheetDelegate {
public:
    using CommitBlock =
        std::function<void(const std::string& text, const std::vector<lx::ImageRef>& images)>;
    // A picked picture: a small one to show and the one that is sent (the same for a photo
    // from the camera).
    struct PickedImage {
        lx::ImageRef thumb;
        lx::ImageRef image;
    };

    explicit KXComPostReplyEditView(lx::Rect frame = {});

    const char* class_name() const override { return "KXComPostReplyEditView"; }

    // Stores the limit and the blocks, shows "0/limit" and takes the focus.
    void displayWithMaxLength_commitBlock_cancelBlock(unsigned long max_length,
                                                      CommitBlock commit,
                                                      std::function<void()> cancel);
    // The panel watches no keyboard itself: its owner lays it out above the keyboard
    // (KXComReplyEditViewController). Run when the panel is displayed; it does nothing.
    void registerKeyboard();
    // The counter and the send button's state after a change of the text.
    void textViewDidChange();

    // The actions of the send, cancel and add-picture buttons.
    void commit();
    void cancel();
    void addImage();

    // Makes pictures of album assets off the main thread (a thumbnail and the full-screen image
    // sent as a JPEG of quality 0.9, as a post's pictures are; an asset missing either is
    // skipped whole), then shows the first.
    void setImageAssets(const std::vector<lx::AssetRef>& assets);
    // A picture from the camera.
    void addPickedImage(const lx::ImageRef& image);
    // The add button shows the picture, takes no touches, and gets its delete badge.
    void setImage(const lx::ImageRef& image);
    // The badge: the picture goes, the add button works again.
    void deleteImage();

    std::function<void(long source)> getImageBlock;

    // Where the content area stands: its distance from the panel's bottom and its height.
    void setContentBottom_height(double bottom, double height);
    double contentBottomConstraint() const { return contentBottom_; }
    double contentHeightConstraint() const { return contentHeight_; }

    void action_sheet_clicked_button_at_index(lx::ActionSheet& sheet, int index) override;

    unsigned long maxLength() const { return maxLength_; }
    const std::vector<PickedImage>& pickedImageList() const { return pickedImageList_; }
    const std::shared_ptr<lx::View>& contentView() const { return contentView_; }
    const std::shared_ptr<lx::TextView>& textView() const { return textView_; }
    const std::shared_ptr<lx::Label>& textCountMarker() const { return textCountMarker_; }
    const std::shared_ptr<lx::Button>& commitButton() const { return commitButton_; }
    const std::shared_ptr<lx::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<lx::Button>& addImageButton() const { return addImageButton_; }
    // The delete badge while a picture is shown.
    const std::shared_ptr<lx::Button>& deleteButton() const { return deleteButton_; }

    void layout_subviews() override;

    static constexpr double kBarHeight = 44;
    static constexpr double kCounterHeight = 30;
    static constexpr double kImageSide = 60;
    static constexpr double kBadgeSide = 18;

private:
    // Past the limit in composed characters, or past the other bounds of a community text
    // (CommunityTextLimit).
    bool tooLong(const std::string& text) const;
    void leave();
    void addDeleteButton();
    void popActionSheetForAddImageView();

    std::shared_ptr<lx::View> contentView_;
    std::shared_ptr<lx::Button> cancelButton_;
    std::shared_ptr<lx::Button> commitButton_;
    std::shared_ptr<lx::View> barLine_;
    std::shared_ptr<lx::TextView> textView_;
    std::shared_ptr<lx::Label> textCountMarker_;
    std::shared_ptr<lx::Button> addImageButton_;
    std::shared_ptr<lx::Button> deleteButton_;
    unsigned long maxLength_ = 0;
    CommitBlock commitBlock_;
    std::function<void()> cancelBlock_;
    std::vector<PickedImage> pickedImageList_;
    // Until the owner says where the keyboard is, the content area fills the panel.
    double contentBottom_ = 0;
    double contentHeight_ = -1;
};

/*
 * Builds and runs the reply panel. The constructor creates every control inside contentView_ and
 * wires the three button actions. layout_subviews places them in a content area positioned by
 * setContentBottom_height, and textViewDidChange keeps the counter and send state current.
 * displayWithMaxLength_commitBlock_cancelBlock must run first, because the limit and blocks it
 * stores drive checking and both exits. Pictures enter through setImageAssets (worker, then main
 * thread) or addPickedImage; both append to pickedImageList_, whose first entry is the one shown
 * and sent, and deleteImage clears the whole list.
 */
#include "community/editors/KXComPostReplyEditView.h"

#include "community/editors/KXComEditViewController.h"
#include "community/editors/KXImagePickerController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/widgets/ToastView.h"
#include "services/community/common/CommunityTextLimit.h"

namespace {

constexpr double kMargin = 10;
constexpr double kButtonWidth = 60;

lx::Color hex(const char* value) {
    return KXComTools::colorWithHexString(value);
}

// Both title states get a colour; only the send button is ever set selected, which turns its title
// blue.
std::shared_ptr<lx::Button> bar_button(const std::string& title, lx::Color selected) {
    auto button = lx::View::make<lx::Button>();
    button->set_title(title);
    button->set_title_font(KXComResources::font(15));
    button->set_title_color(hex("#666666"));
    button->set_title_color(selected, lx::ControlStateSelected);
    return button;
}

void show_toast(const std::string& text) {
    lx::ToastView::make_text(text)->show();
}

}  // namespace

KXComPostReplyEditView::KXComPostReplyEditView(lx::Rect frame) : lx::View(frame) {
    set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    contentView_ = lx::View::make();
    contentView_->set_background_color(lx::Color::white());
    add_subview(contentView_);

    cancelButton_ = bar_button(KXComResources::string("kx_com_cancel", "取消"), hex("#666666"));
    cancelButton_->add_action(lx::ControlEventTouchUpInside, [this](lx::Control&) { cancel(); });
    // Send turns blue (selected) once there is text to send.
    commitButton_ = bar_button(KXComResources::string("kx_com_send", "发送"), hex("#4A90E2"));
    commitButton_->add_action(lx::ControlEventTouchUpInside, [this](lx::Control&) { commit(); });
    barLine_ = lx::View::make();
    barLine_->set_background_color(hex("#EEEFF3"));

    textView_ = lx::View::make<lx::TextView>();
    textView_->set_font(KXComResources::font(15));
    textView_->set_text_color(hex("#333333"));

    textCountMarker_ = lx::View::make<lx::Label>();
    textCountMarker_->set_font(KXComResources::font(12));
    textCountMarker_->set_text_alignment(lx::TextAlignment::Right);
    textCountMarker_->set_text_color(hex("#A5A5A5"));

    addImageButton_ = lx::View::make<lx::Button>();
    addImageButton_->set_background_image(KXComResources::image("kx_forum_add_image_gray"));
    addImageButton_->set_accessibility_label(KXComResources::string("kx_com_addImage", "添加图片"));
    addImageButton_->add_action(lx::ControlEventTouchUpInside,
                                [this](lx::Control&) { addImage(); });

    for (const auto& view : std::initializer_list<std::shared_ptr<lx::View>>{
             cancelButton_, commitButton_, barLine_, textView_, textCountMarker_, addImageButton_})
        contentView_->add_subview(view);
}

void KXComPostReplyEditView::layout_subviews() {
    const double width = bounds().width();
    // A negative height (the initial -1) means no content height was set, so the content area
    // takes the panel's full height.
    const double height = contentHeight_ < 0 ? bounds().height() : contentHeight_;
    // The area hangs from the bottom: with a 600-point panel, bottom 250 and height 200, its y is
    // 600 - 250 - 200 = 150.
    contentView_->set_frame(
        lx::Rect(0, bounds().height() - contentBottom_ - height, width, height));
    cancelButton_->set_frame(lx::Rect(kMargin, 0, kButtonWidth, kBarHeight));
    commitButton_->set_frame(lx::Rect(width - kMargin - kButtonWidth, 0, kButtonWidth, kBarHeight));
    barLine_->set_frame(lx::Rect(0, kBarHeight, width, 1));
    // The strip under the text holds the picture, the margin and the badge above it: 60 + 10 + 18
    // = 88 points.
    const double bottom = kImageSide + kMargin + kBadgeSide;
    // Clamped at 0 so a short area cannot give a negative height; at height 200 the text gets 200
    // - 44 - 1 - 88 = 67 points.
    textView_->set_frame(lx::Rect(kMargin, kBarHeight + 1, width - 2 * kMargin,
                                  std::max(0.0, height - kBarHeight - 1 - bottom)));
    // Keeps the picture below the bar when the area is short: at height 100, 100 - 10 - 60 = 30
    // would overlap the bar, so it is placed at 45.
    const double imageY = std::max(kBarHeight + 1, height - kMargin - kImageSide);
    addImageButton_->set_frame(lx::Rect(kMargin + kBadgeSide, imageY, kImageSide, kImageSide));
    if (deleteButton_)
        deleteButton_->set_frame(lx::Rect(addImageButton_->frame().max_x() - kBadgeSide,
                                          imageY - kBadgeSide, kBadgeSide, kBadgeSide));
    // The counter takes the right half of the bottom 30 points, beside the picture.
    textCountMarker_->set_frame(
        lx::Rect(width / 2, height - kCounterHeight, width / 2 - kMargin, kCounterHeight));
}

void KXComPostReplyEditView::setContentBottom_height(double bottom, double height) {
    contentBottom_ = bottom;
    contentHeight_ = height;
    // Layout is applied at once rather than on the next pass.
    set_needs_layout();
    layout_if_needed();
}

void KXComPostReplyEditView::displayWithMaxLength_commitBlock_cancelBlock(
    unsigned long max_length,
    CommitBlock commit,
    std::function<void()> cancel) {
    maxLength_ = max_length;
    commitBlock_ = std::move(commit);
    cancelBlock_ = std::move(cancel);
    // Run once here so the counter shows 0/limit and send starts unselected before any typing.
    textViewDidChange();
    registerKeyboard();
    textView_->become_first_responder();
}

void KXComPostReplyEditView::registerKeyboard() {}

bool KXComPostReplyEditView::tooLong(const std::string& text) const {
    // Either bound refuses: CommunityTextLimit's rule or the composed-character count; with limit
    // 140, 141 characters is too long.
    return !CommunityTextLimit::holds(text, maxLength_) ||
           static_cast<unsigned long>(KXComTools::getStringLengthWithString(text)) > maxLength_;
}

void KXComPostReplyEditView::textViewDidChange() {
    const auto length = KXComTools::getStringLengthWithString(textView_->text());
    textCountMarker_->set_text(std::to_string(length) + "/" + std::to_string(maxLength_));
    // The red colour follows tooLong, so the counter can turn red from CommunityTextLimit even
    // while the shown count is within the limit.
    textCountMarker_->set_text_color(tooLong(textView_->text()) ? lx::Color::red()
                                                                : hex("#A5A5A5"));
    // Send's selected look follows only whether there is text; a picture alone does not select it,
    // though commit accepts it.
    commitButton_->set_selected(!textView_->text().empty());
}

void KXComPostReplyEditView::commit() {
    const std::string text = textView_->text();
    // A picture alone is a valid reply; only no text and no picture together is refused.
    if (text.empty() && pickedImageList_.empty()) {
        show_toast(KXComResources::string("kx_com_empty_relpyContent", "回复内容不能为空"));
        return;
    }
    if (tooLong(text)) {
        // The limit is filled into the template, and the panel stays open so the text can be
        // shortened.
        show_toast(KXComResources::fill(
            KXComResources::string("kx_com_relpyContent_maxnumber_template", "回复长度最多为%lu"),
            std::to_string(maxLength_)));
        return;
    }
    // The block dismisses the screen that holds the panel.
    auto keep = shared_from_this();
    if (commitBlock_) {
        std::vector<lx::ImageRef> images;
        // Only the first picked picture is sent, the one the add button shows.
        if (!pickedImageList_.empty())
            images.push_back(pickedImageList_.front().image);
        commitBlock_(text, images);
    }
    // leave runs after the block; keep holds the panel alive even if the block releases its owner.
    leave();
}

void KXComPostReplyEditView::cancel() {
    // Held so that remove_from_superview inside leave cannot destroy the panel before cancelBlock_
    // runs.
    auto keep = shared_from_this();
    leave();
    if (cancelBlock_)
        cancelBlock_();
}

void KXComPostReplyEditView::leave() {
    // Focus is dropped before removal so the keyboard goes away with the panel.
    textView_->resign_first_responder();
    remove_from_superview();
}

// Pictures ------------------------------------------------------------------------------------

void KXComPostReplyEditView::addImage() {
    popActionSheetForAddImageView();
}

void KXComPostReplyEditView::popActionSheetForAddImageView() {
    auto sheet = lx::View::make<lx::ActionSheet>(
        KXComResources::string("kx_com_selectImageSource", "请选择图片源:"),
        std::static_pointer_cast<KXComPostReplyEditView>(shared_from_this()),
        KXComResources::string("kx_com_cancel", "取消"), std::nullopt,
        std::vector<std::string>{KXComResources::string("kx_com_camera", "拍照"),
                                 KXComResources::string("kx_com_album", "相册")});
    // The keyboard is dismissed while the sheet shows; cancelling the sheet gives the focus back
    // below.
    textView_->resign_first_responder();
    sheet->show_in_view(shared_from_this());
}

void KXComPostReplyEditView::action_sheet_clicked_button_at_index(lx::ActionSheet& sheet,
                                                                  int index) {
    // Indices count from the first other button, so 拍照 maps to source 1 (camera) and 相册 to source
    // 0 (album), the codes getImageBlock takes.
    const int first = sheet.first_other_button_index();
    if (index == first) {
        if (getImageBlock)
            getImageBlock(1);
    } else if (index == first + 1) {
        if (getImageBlock)
            getImageBlock(0);
    } else {
        // Any other index, such as cancel, returns the focus to the text.
        textView_->become_first_responder();
    }
}

void KXComPostReplyEditView::setImageAssets(const std::vector<lx::AssetRef>& assets) {
    std::weak_ptr<lx::View> weak = weak_from_this();
    // The pictures are made on a worker and join the list on the main thread, which alone
    // reads it; an asset without either picture is left out whole, so the thumbnail shown and
    // the picture sent are always the same photo's, and the panel says why.
    lx::DispatchQueue::global()->async([weak, assets] {
        std::vector<PickedImage> made;
        // Set once a photo is left out: whether one of those was past the decoding budget.
        std::optional<bool> refusedTooLarge;
        for (const auto& asset : assets) {
            if (!asset)
                continue;
            const auto thumb = asset->decode_thumbnail();
            // The picture sent is the JPEG a post's pictures are sent as.
            auto image = thumb.image
                             ? KXComEditViewController::compressImage(asset->full_screen_image())
                             : nullptr;
            if (image)
                made.push_back({thumb.image, image});
            else
                refusedTooLarge = refusedTooLarge.value_or(false) || thumb.too_large;
        }
        lx::main_async([weak, made = std::move(made), refusedTooLarge] {
            auto self = std::static_pointer_cast<KXComPostReplyEditView>(weak.lock());
            // If the panel was released in the meantime, the pictures are discarded without a
            // toast.
            if (!self)
                return;
            if (refusedTooLarge)
                show_toast(KXImagePickerController::refusalText(*refusedTooLarge));
            if (made.empty())
                return;
            // New pictures append to any already held; the first in the list stays the one shown
            // and sent.
            self->pickedImageList_.insert(self->pickedImageList_.end(), made.begin(), made.end());
            self->setImage(self->pickedImageList_.front().image);
        });
    });
}

void KXComPostReplyEditView::addPickedImage(const lx::ImageRef& image) {
    if (!image)
        return;
    // A camera photo serves as both thumbnail and sent picture.
    pickedImageList_.push_back({image, image});
    setImage(image);
}

void KXComPostReplyEditView::setImage(const lx::ImageRef& image) {
    // The add button stops taking touches, so only the badge can change the picture.
    addImageButton_->set_user_interaction_enabled(false);
    addImageButton_->set_background_image(image);
    addDeleteButton();
}

void KXComPostReplyEditView::addDeleteButton() {
    // Any earlier badge is removed first, so repeated setImage calls leave one badge.
    if (deleteButton_)
        deleteButton_->remove_from_superview();
    deleteButton_ = lx::View::make<lx::Button>();
    deleteButton_->set_image(KXComResources::image("kx_forum_delete_gray"));
    deleteButton_->set_accessibility_label(KXComResources::string("kx_com_delete", "删除"));
    deleteButton_->add_action(lx::ControlEventTouchUpInside,
                              [this](lx::Control&) { deleteImage(); });
    contentView_->add_subview(deleteButton_);
    // Layout is requested because the badge's frame is set only in layout_subviews.
    set_needs_layout();
}

void KXComPostReplyEditView::deleteImage() {
    if (deleteButton_) {
        deleteButton_->remove_from_superview();
        deleteButton_.reset();
    }
    addImageButton_->set_background_image(KXComResources::image("kx_forum_add_image_gray"));
    addImageButton_->set_user_interaction_enabled(true);
    // Clears every picked picture, not only the one shown.
    pickedImageList_.clear();
}

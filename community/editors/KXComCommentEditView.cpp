/*
 * Builds and runs the comment bar. initWithSuperView makes the object first and only then calls
 * creatCommentTextField, because that method needs shared_from_this. The cover, input bar and
 * field are built hidden and reach the covered view only through presentEditView. From then on,
 * keyboard notifications slide the bar up onto the keyboard and back down past the cover's bottom.
 * Typing, emoji insertion and sending each pass through withinLimit, and lastText_ holds the last
 * accepted text to fall back on. A send hands the text to SendCommentHandler and then closes
 * everything through dismissAllEditView.
 */
#include "community/editors/KXComCommentEditView.h"

#include "community/editors/KXComEmojiKeyboardView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "services/community/CommunitySession.h"
#include "services/community/common/CommunityTextLimit.h"

namespace {

// The longest start of `text` of at most `units` UTF-16 units that ends between two whole
// characters, so a cut never leaves half an emoji.
std::string cut_to_units(const std::string& text, std::size_t units) {
    // end grows to the close of each whole character that still fits. For example, with units 5
    // and characters ending at 1, 2, 3 and 5, end reaches 5. A following two-unit emoji would end
    // at 7, which stops the loop. An empty text gives an empty result.
    std::size_t end = 0;
    for (const auto& range : lx::Text::composed_ranges(text)) {
        if (range.location + range.length > units)
            break;
        end = range.location + range.length;
    }
    return lx::Text::substring(text, {0, end});
}

}  // namespace

std::shared_ptr<KXComCommentEditView> KXComCommentEditView::initWithSuperView(
    const std::shared_ptr<lx::View>& superView) {
    // The constructor cannot build the views itself, since creatCommentTextField calls
    // shared_from_this, which needs an owning shared_ptr to exist already.
    auto bar = std::make_shared<KXComCommentEditView>(superView);
    bar->creatCommentTextField();
    return bar;
}

KXComCommentEditView::KXComCommentEditView(const std::shared_ptr<lx::View>& superView)
    : mySuperView_(superView) {}

KXComCommentEditView::~KXComCommentEditView() {
    auto& center = lx::NotificationCenter::default_center();
    center.remove_observer(showToken_);
    center.remove_observer(hideToken_);
}

void KXComCommentEditView::creatCommentTextField() {
    auto covered = mySuperView_.lock();
    const lx::Rect area = covered ? covered->bounds() : lx::Rect();
    // The cover spans the covered view's bounds. If that view is already gone, the cover has zero
    // size.
    view_ = lx::View::make(lx::Rect(0, 0, area.width(), area.height()));
    view_->set_background_color(lx::Color::black());
    view_->set_alpha(0.3);
    // Every block captures this weak pointer. The bar's own views and the notification center keep
    // these blocks, so a strong capture would keep the bar alive through its own members.
    std::weak_ptr<KXComCommentEditView> weak = shared_from_this();
    view_->add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>([weak](auto&) {
        if (auto self = weak.lock())
            self->dismissAllEditView();
    }));

    creatCommentInputView();
    // The limit is read once, here. A later change to the session's value reaches this bar only if
    // maxTextLenght is set again.
    maxTextLenght = CommunitySession::shareInstance().maxCommentLength();
    commentInputView_->add_subview(creatSpaceLineWithWidth(area.width()));
    const auto& parts = commentInputView_->subviews();
    // creatCommentInputView adds emoji button, send button and field in that order, and the line
    // goes in after them. Indexes 0 to 2 therefore hold these three, and the unchecked casts
    // depend on that order.
    emojiButton_ = std::static_pointer_cast<lx::Button>(parts[0]);
    sendButton_ = std::static_pointer_cast<lx::Button>(parts[1]);
    commentTextField_ = std::static_pointer_cast<lx::TextField>(parts[2]);
    commentTextField_->set_delegate(weak);
    commentInputView_->set_hidden(true);
    commentTextField_->set_hidden(true);
    // The bar starts just below the cover's bottom edge, at y equal to its height, out of sight
    // until keyboardWillShow moves it.
    commentInputView_->set_frame(
        lx::Rect(0, area.height(), area.width(), commentInputView_->frame().height()));
    // presentEditView moves the field off the bar onto the covered view. There, this center, taken
    // from the bar's frame in that view's coordinates, puts the field over the bar.
    commentTextField_->set_center(commentInputView_->center());

    emojiButton_->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->presentEmoji();
    });
    sendButton_->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->sendCommend();
    });
    commentTextField_->add_action(lx::ControlEventEditingChanged, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->onChangeTextField();
    });

    // The observers stay registered while the bar is closed. Both handlers return early when the
    // bar is not on screen, so other keyboards leave it alone.
    auto& center = lx::NotificationCenter::default_center();
    showToken_ = center.add_observer(lx::Keyboard::kWillShowNotification,
                                     [weak](const lx::Notification& notification) {
                                         if (auto self = weak.lock())
                                             self->keyboardWillShow(notification);
                                     });
    hideToken_ = center.add_observer(lx::Keyboard::kWillHideNotification,
                                     [weak](const lx::Notification& notification) {
                                         if (auto self = weak.lock())
                                             self->keyboardWillHide(notification);
                                     });

    // The emoji keyboard is built once, at the covered width, with the bar as its delegate.
    emojiKeyboardView_ = KXComEmojiKeyboardView::inputView(area.width(), weak);
}

// The input bar: emoji toggle, send button and text field, in that order.
void KXComCommentEditView::creatCommentInputView() {
    auto covered = mySuperView_.lock();
    const double width = covered ? covered->bounds().width() : 0;
    commentInputView_ = lx::View::make(lx::Rect(0, 0, width, kInputBarHeight));
    commentInputView_->set_background_color(lx::Color::white());
    // In the 49-point bar, the 30-point buttons at y 9.5 and the 35-point field at y 7 all center
    // at 24.5. The field spans x 50 to width - 70, between the emoji button (ending at 40) and the
    // send button (starting at width - 60).
    auto emoji = lx::View::make<lx::Button>(lx::Rect(10, 9.5, 30, 30));
    emoji->set_image(KXComResources::image("kx_emoji"));
    emoji->set_accessibility_label("表情");
    commentInputView_->add_subview(emoji);
    auto send = lx::View::make<lx::Button>(lx::Rect(width - 60, 9.5, 50, 30));
    send->set_title(KXComResources::string("kx_com_send", "发送"));
    send->set_title_color(KXComTools::colorWithHexString("#4A90E2"));
    send->set_title_font(KXComResources::font(15));
    commentInputView_->add_subview(send);
    auto field = lx::View::make<lx::TextField>(lx::Rect(50, 7, width - 120, 35));
    field->set_border_style(lx::TextBorderStyle::RoundedRect);
    field->set_font(KXComResources::font(14));
    commentInputView_->add_subview(field);
}

std::shared_ptr<lx::View> KXComCommentEditView::creatSpaceLineWithWidth(double width) {
    auto line = lx::View::make(lx::Rect(0, 0, width, 0.3));
    line->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    line->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    return line;
}

void KXComCommentEditView::presentEditView() {
    auto covered = mySuperView_.lock();
    if (!covered)
        return;
    // Both are cleared so that a rejected first edit falls back to an empty field.
    commentTextField_->set_text("");
    lastText_.clear();
    // The placeholder lookup uses the English sentence with the limit filled in as its key. If
    // that key is not found, the filled localized template is used instead.
    const std::string limit = std::to_string(maxTextLenght);
    const std::string fallback = KXComResources::fill(
        KXComResources::string("kx_com_commentLimit_template", "评论内容不能超过%d个字符"), limit);
    commentTextField_->set_placeholder(KXComResources::string(
        KXComResources::fill("Content must not exceed %d characters", limit), fallback));
    commentTextField_->set_hidden(false);
    commentInputView_->set_hidden(false);
    // dismissAllEditView removes the cover, the bar and the field together, so the cover's
    // superview marks whether all three are on screen. The field is added last, so it lies on top.
    if (!view_->superview()) {
        covered->add_subview(view_);
        covered->add_subview(commentInputView_);
        covered->add_subview(commentTextField_);
    }
    // Focusing raises the keyboard, whose notification then brings the bar up in keyboardWillShow.
    commentTextField_->become_first_responder();
}

void KXComCommentEditView::keyboardWillShow(const lx::Notification& notification) {
    auto covered = mySuperView_.lock();
    if (!covered || !commentInputView_->superview())
        return;
    // Raised again in case other views were put over them since presentEditView.
    covered->bring_subview_to_front(commentInputView_);
    covered->bring_subview_to_front(commentTextField_);
    const double keyboardHeight =
        lx::Keyboard::frame(notification.user_info, lx::Keyboard::kFrameEndKey).height();
    const double coverHeight = view_->bounds().height();
    lx::View::animate(lx::Keyboard::duration(notification.user_info), [&] {
        lx::Rect bar = commentInputView_->frame();
        // For example, with a cover 800 tall, a bar 49 tall and a keyboard 300 tall, y = 800 - 349
        // = 451, so the bar's bottom meets the keyboard's top.
        bar.origin.y = coverHeight - (bar.height() + keyboardHeight);
        commentInputView_->set_frame(bar);
        commentTextField_->set_center(commentInputView_->center());
    });
}

void KXComCommentEditView::keyboardWillHide(const lx::Notification& notification) {
    if (!commentInputView_->superview())
        return;
    const double coverHeight = view_->bounds().height();
    lx::View::animate(lx::Keyboard::duration(notification.user_info), [&] {
        lx::Rect bar = commentInputView_->frame();
        // Both views go one own height past the cover's bottom. With an 800 cover, the bar lands
        // at y 849.
        bar.origin.y = coverHeight + bar.height();
        commentInputView_->set_frame(bar);
        lx::Rect field = commentTextField_->frame();
        field.origin.y = coverHeight + field.height();
        commentTextField_->set_frame(field);
    });
}

void KXComCommentEditView::reloadInputViews() {
    // Giving up and taking the focus again makes the field show its current input view.
    commentTextField_->resign_first_responder();
    commentTextField_->become_first_responder();
}

void KXComCommentEditView::presentEmoji() {
    // A set input view means the emoji keyboard is showing, so a tap returns to the system
    // keyboard. The button's image always shows the keyboard a tap would switch to.
    if (commentTextField_->input_view()) {
        emojiButton_->set_image(KXComResources::image("kx_emoji"));
        commentTextField_->set_input_view(nullptr);
        reloadInputViews();
    } else {
        commentTextField_->set_input_view(emojiKeyboardView_);
        reloadInputViews();
        emojiButton_->set_image(KXComResources::image("kx_keyboard"));
    }
}

bool KXComCommentEditView::withinLimit(const std::string& text) const {
    // Both bounds use the same limit, clamped at 0 for CommunityTextLimit. With a limit below zero
    // no text passes the first test, not even an empty one.
    return static_cast<std::int64_t>(lx::Text::utf16_length(text)) <= maxTextLenght &&
           CommunityTextLimit::holds(
               text, static_cast<std::size_t>(std::max<std::int64_t>(0, maxTextLenght)));
}

void KXComCommentEditView::onChangeTextField() {
    const std::string text = commentTextField_->text();
    if (withinLimit(text)) {
        lastText_ = text;
        return;
    }
    KXComShowToast::commentMoreWord();
    // A text too long is cut to the limit; one that breaks the other bounds (a character of
    // too many marks) goes back to the last text within them. Either is what a refused emoji
    // falls back to.
    const std::string cut =
        cut_to_units(text, static_cast<std::size_t>(std::max<std::int64_t>(0, maxTextLenght)));
    if (withinLimit(cut))
        lastText_ = cut;
    commentTextField_->set_text(lastText_);
}

void KXComCommentEditView::emojiKeyBoardView_didUseEmoji(KXComEmojiKeyboardView&,
                                                         const std::string& emoji) {
    // The emoji always goes at the end of the text, wherever the cursor stands.
    const std::string appended = commentTextField_->text() + emoji;
    if (withinLimit(appended)) {
        commentTextField_->set_text(appended);
        lastText_ = appended;
    } else {
        KXComShowToast::commentMoreWord();
        commentTextField_->set_text(lastText_);
    }
}

void KXComCommentEditView::emojiKeyBoardViewDidPressBackSpace(KXComEmojiKeyboardView&) {
    commentTextField_->delete_backward();
}

void KXComCommentEditView::sendCommend() {
    const std::string text = commentTextField_->text();
    if (!withinLimit(text)) {
        KXComShowToast::commentMoreWord();
        return;
    }
    // A blank comment would reach the service as an empty post of the user's.
    if (lx::Text::is_blank(text)) {
        KXComShowToast::fetchFailWithNoticeMessage(
            KXComResources::string("kx_com_empty_commentContent", "评论内容不能为空"));
        return;
    }
    // Kept alive for the block, which may drop its owner's hold on this bar.
    auto self = shared_from_this();
    // The handler is optional: without one, the bar still closes.
    if (SendCommentHandler)
        SendCommentHandler(text);
    dismissAllEditView();
}

bool KXComCommentEditView::text_field_should_return(lx::TextField&) {
    // Measured before sendCommend, which closes the bar on success. A return counts as handled
    // whenever the text was within the limit, even if it was blank and so not sent.
    const bool within = withinLimit(commentTextField_->text());
    sendCommend();
    return within;
}

void KXComCommentEditView::dismissAllEditView() {
    view_->remove_from_superview();
    // The bar and the field always leave, whether or not the field could take the focus to
    // give it up, so a closed bar never stays on the window.
    commentTextField_->resign_first_responder();
    commentInputView_->remove_from_superview();
    commentTextField_->remove_from_superview();
}

/*
 * Lays out one page of keys in a grid of evenly spaced cells and reports their taps.
 * setButtonTexts either retitles the existing keys, when there is already one emoji key for each
 * text, or rebuilds them with the backspace key in the last cell. showPictures gives each emoji
 * key the picture found for its title. Each key's tap reaches emojiButtonPressed through a weak
 * capture, and the tag decides whether the delegate hears of an emoji or a backspace.
 */
#include "community/editors/KXComEmojiPageView.h"

#include <cmath>

#include "community/editors/KXComEmojiKeyButton.h"
#include "community/editors/KXComEmojiPageViewDelegate.h"
#include "community/editors/KXComEmojiPictures.h"
#include "platform/ui/Button.h"

lx::Rect KXComEmojiPageView::integralRect(const lx::Rect& rect) {
    const double x0 = std::floor(rect.min_x());
    const double y0 = std::floor(rect.min_y());
    // Floors the origin and ceils the far edges: (10.2, 3.7, 5, 5) becomes (10, 3, 6, 6).
    return lx::Rect(x0, y0, std::ceil(rect.max_x()) - x0, std::ceil(rect.max_y()) - y0);
}

KXComEmojiPageView::KXComEmojiPageView(lx::Rect frame,
                                       lx::ImageRef backSpaceButtonImage,
                                       lx::Size buttonSize,
                                       std::uint64_t rows,
                                       std::uint64_t columns)
    : lx::View(frame),
      backSpaceButtonImage_(std::move(backSpaceButtonImage)),
      buttonSize_(buttonSize),
      rows_(rows),
      columns_(columns) {
    buttons_.reserve(rows * columns);
}

double KXComEmojiPageView::XMarginForButtonInColumn(std::uint64_t column) const {
    // The spare width is shared equally, with half a gap at each edge: at width 392 and seven keys
    // of 53, the gap is 3, so column 0 starts at 1.5 and column 2 at 113.5.
    const double gap = (bounds().width() - columns_ * buttonSize_.width) / columns_;
    return gap / 2 + column * (gap + buttonSize_.width);
}

double KXComEmojiPageView::YMarginForButtonInRow(std::uint64_t row) const {
    // At height 180 with three rows of 50, the gap is 10, so row 0 starts at 5 and row 1 at 65.
    const double gap = (bounds().height() - rows_ * buttonSize_.height) / rows_;
    return gap / 2 + row * (gap + buttonSize_.height);
}

void KXComEmojiPageView::createButtonAtIndex(lx::Button& button, std::uint64_t index) {
    // Reading order: with 7 columns, index 20 is row 2, column 6, the last cell of a 3 x 7 grid.
    const std::uint64_t column = index % columns_;
    const std::uint64_t row = index / columns_;
    button.set_frame(
        integralRect(lx::Rect(XMarginForButtonInColumn(column), YMarginForButtonInRow(row),
                              buttonSize_.width, buttonSize_.height)));
    std::weak_ptr<lx::View> weak = weak_from_this();
    button.add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
        if (auto self = std::static_pointer_cast<KXComEmojiPageView>(weak.lock()))
            self->emojiButtonPressed(static_cast<lx::Button&>(sender));
    });
}

void KXComEmojiPageView::setButtonTexts(const std::vector<std::string>& texts) {
    // Same key count: only the titles change, and keys_ stays as it was. A page with fewer emoji,
    // such as the last one, is rebuilt instead.
    if (buttons_.size() == texts.size() + 1) {
        for (size_t i = 0; i < texts.size(); ++i)
            buttons_[i]->set_title(texts[i]);
        return;
    }
    const auto old = subviews();
    for (const auto& view : old)
        view->remove_from_superview();
    buttons_.clear();
    keys_.clear();
    // The keyboard never hands a page more; a longer list is cut rather than overrun the grid.
    const size_t count = std::min<size_t>(texts.size(), rows_ * columns_ - 1);
    for (size_t i = 0; i < count; ++i) {
        auto key = lx::View::make<KXComEmojiKeyButton>();
        createButtonAtIndex(*key, i);
        key->set_title(texts[i]);
        keys_.push_back(key);
        buttons_.push_back(key);
        add_subview(key);
    }
    auto backspace = lx::View::make<lx::Button>();
    // The backspace key always takes the last cell, so a short page leaves the cells between
    // empty.
    createButtonAtIndex(*backspace, rows_ * columns_ - 1);
    backspace->set_content_edge_insets({10, 10, 10, 10});
    backspace->set_image(backSpaceButtonImage_);
    // The tag is what emojiButtonPressed uses to tell backspace from an emoji.
    backspace->set_tag(kBackSpaceTag);
    backspace->set_accessibility_label("删除");
    buttons_.push_back(backspace);
    add_subview(backspace);
}

void KXComEmojiPageView::showPictures(const KXComEmojiPictures& pictures) {
    for (const auto& key : keys_) {
        const std::string emoji = key->current_title();
        // Passes a null picture when none has arrived for that emoji.
        key->setPicture(emoji, pictures.picture(emoji));
    }
}

void KXComEmojiPageView::emojiButtonPressed(lx::Button& button) {
    auto target = delegate.lock();
    if (!target)
        return;
    // An emoji key reports its normal-state title, or an empty string if it has none.
    if (button.tag() == kBackSpaceTag)
        target->emojiPageViewDidPressBackSpace(*this);
    else
        target->emojiPageView_didUseEmoji(
            *this, button.title_for_state(lx::ControlStateNormal).value_or(std::string()));
}

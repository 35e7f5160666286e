#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace lx {
class Button;
}
class KXComEmojiKeyButton;
class KXComEmojiPageViewDelegate;
class KXComEmojiPictures;

// One page of the emoji keyboard: rows x columns keys, the emoji first in reading order and the
// backspace key in the last cell. A key tap goes to the delegate (the keyboard).
class KXComEmojiPageView : public lx::View {
public:
    KXComEmojiPageView(lx::Rect frame,
                       lx::ImageRef backSpaceButtonImage,
                       lx::Size buttonSize,
                       std::uint64_t rows,
                       std::uint64_t columns);

    const char* class_name() const override { return "KXComEmojiPageView"; }

    // Puts the emoji on the keys; never more than rows x columns - 1 of them.
    void setButtonTexts(const std::vector<std::string>& texts);
    // Gives each emoji key the picture of its emoji, where there is one.
    void showPictures(const KXComEmojiPictures& pictures);

    std::weak_ptr<KXComEmojiPageViewDelegate> delegate;

    const std::vector<std::shared_ptr<lx::Button>>& buttons() const { return buttons_; }
    lx::Size buttonSize() const { return buttonSize_; }
    std::uint64_t rows() const { return rows_; }
    std::uint64_t columns() const { return columns_; }

    // The backspace key's tag.
    static constexpr int kBackSpaceTag = 10;

    // The smallest rectangle with whole coordinates that holds `rect`: keys and the page
    // control sit on whole points so their glyphs are not blurred.
    static lx::Rect integralRect(const lx::Rect& rect);

private:
    // Makes a new button the key at `index`: its place in the grid (on whole points) and its
    // tap.
    void createButtonAtIndex(lx::Button& button, std::uint64_t index);
    double XMarginForButtonInColumn(std::uint64_t column) const;
    double YMarginForButtonInRow(std::uint64_t row) const;
    void emojiButtonPressed(lx::Button& button);

    lx::ImageRef backSpaceButtonImage_;
    lx::Size buttonSize_;
    std::uint64_t rows_;
    std::uint64_t columns_;
    // The keys in reading order, the backspace key last; the emoji keys alone.
    std::vector<std::shared_ptr<lx::Button>> buttons_;
    std::vector<std::shared_ptr<KXComEmojiKeyButton>> keys_;
};

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/editors/KXComEditTextViewDelegate.h"
#include "community/editors/KXComHighLightTextUnit.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Regex.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"

namespace lx {
class Label;
}

// The multi-line text view of the community editors. It colours its check words (mentions
// "@name", topics "#name#", any word its owner registers) in the community blue wherever they
// occur, tells its owner after every change which of them are still in the text, refuses input
// past its maximum length (in composed characters) or past the other bounds of a community
// text (CommunityTextLimit: no outsized character, bounded bytes) with a short "too long"
// notice, shows a placeholder label while empty and counts a post's real length: the trimmed
// text less the registered words that its patterns find. It is its own text-view delegate.
class KXComEditTextView : public lx::TextView, public lx::TextViewDelegate {
public:
    static std::shared_ptr<KXComEditTextView> initWithFrame_checkWords_regularExStrArray(
        lx::Rect frame,
        std::vector<std::string> checkWords,
        const std::vector<std::string>& patterns);
    static std::shared_ptr<KXComEditTextView> initWithFrame(lx::Rect frame);

    // Use the operations above: the view must be shared before it can be its own delegate.
    explicit KXComEditTextView(lx::Rect frame);
    ~KXComEditTextView() override;

    const char* class_name() const override { return "KXComEditTextView"; }

    std::weak_ptr<KXComEditTextViewDelegate> editDelegate;
    std::vector<std::string> checkWords;
    // When set, asked for fresh check words before every highlight pass.
    std::function<std::vector<std::string>()> getCheckWords;
    // In composed characters; 0 or less locks editing by the user.
    double maxTextLenght = 1000;
    // When set, the return key runs it in place of breaking the line (a chat sends with it);
    // a line break asked for by itself still goes in.
    std::function<void()> returnKeyAction;

    const std::shared_ptr<lx::Label>& placeholderLabel() const { return placeholderLabel_; }
    const std::shared_ptr<lx::Label>& noticeLabel() const { return noticeLabel_; }
    const std::vector<lx::Regex>& regularExpressionArray() const { return regularExpressionArray_; }
    // The check words the last highlight pass found, each once, with its first occurrence.
    const std::vector<KXComHighLightTextUnit>& highLightUnits() const { return units_; }

    // The change handling and one more highlight pass; owners call it after setting the text
    // or the check words from code.
    void updateEditTextView();
    // The trimmed text's length less the registered words the patterns find; never below 0.
    std::int64_t getRealTextLength() const;
    // Whether the candidate is longer than the maximum or breaks the other bounds (then the
    // notice shows).
    bool checkMaxLength(const std::string& candidate);

    // The return key: the return action when there is one, else a line break.
    void press_return() override;

    // lx::TextViewDelegate: the view answers these for itself.
    bool text_view_should_change_text(lx::TextView&,
                                      lx::TextRange range,
                                      const std::string& replacement) override;
    void text_view_did_change(lx::TextView&) override;
    void text_view_did_change_selection(lx::TextView&) override;
    void text_view_did_end_editing(lx::TextView&) override;

    // The patterns of the post editor and the forward panel: mentions, topics and links.
    static const std::vector<std::string>& postPatterns();

    static constexpr const char* kHighlightColor = "#4A90E2";
    static constexpr double kNoticeSeconds = 0.8;

private:
    void textViewDidChange();
    void matchWordsWithTextColor();
    // Colours every occurrence of the words in `color` over black text and hands the
    // completion one unit for each word found (its first occurrence), in the words' order.
    void updateiOS7AndLaterTextWithColor_checkWords_completion(
        lx::Color color,
        const std::vector<std::string>& words,
        const std::function<void(std::vector<KXComHighLightTextUnit>)>& completion);
    void showPlaceHolderLabelWithTextView();
    void doShowPlaceHolderLabel();
    void hiddenTextView();

    std::shared_ptr<lx::Label> placeholderLabel_;
    std::shared_ptr<lx::Label> noticeLabel_;
    std::vector<lx::Regex> regularExpressionArray_;
    std::vector<KXComHighLightTextUnit> units_;
    std::optional<lx::TimerId> noticeTimer_;
};

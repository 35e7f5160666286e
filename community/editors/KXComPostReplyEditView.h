#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace lx {
class Button;
class Label;
class TextView;
}  // namespace lx

// The reply editor's panel: a bar with cancel and send, the reply text, and a counter of its
// length against the limit. Send checks the text (not empty, not past the limit, each refusal a
// toast and the panel stays); a text that passes goes, as typed, to the commit block and the
// panel leaves its superview. Cancel leaves it and then runs the cancel block. The block keeps
// a picture list for the pictures a reply may carry; the panel offers none yet, so it is empty.
class KXComPostReplyEditView : public lx::View {
public:
    using CommitBlock =
        std::function<void(const std::string& text, const std::vector<lx::ImageRef>& images)>;

    explicit KXComPostReplyEditView(lx::Rect frame = {});

    const char* class_name() const override { return "KXComPostReplyEditView"; }

    // Stores the limit and the blocks, shows "0/limit" and takes the focus.
    void displayWithMaxLength_commitBlock_cancelBlock(unsigned long max_length,
                                                      CommitBlock commit,
                                                      std::function<void()> cancel);
    // The counter and the send button's state after a change of the text.
    void textViewDidChange();

    // The actions of the send and cancel buttons.
    void commit();
    void cancel();

    unsigned long maxLength() const { return maxLength_; }
    const std::shared_ptr<lx::View>& contentView() const { return contentView_; }
    const std::shared_ptr<lx::TextView>& textView() const { return textView_; }
    const std::shared_ptr<lx::Label>& textCountMarker() const { return textCountMarker_; }
    const std::shared_ptr<lx::Button>& commitButton() const { return commitButton_; }
    const std::shared_ptr<lx::Button>& cancelButton() const { return cancelButton_; }

    void layout_subviews() override;

    static constexpr double kBarHeight = 44;
    static constexpr double kCounterHeight = 30;

private:
    void leave();

    std::shared_ptr<lx::View> contentView_;
    std::shared_ptr<lx::Button> cancelButton_;
    std::shared_ptr<lx::Button> commitButton_;
    std::shared_ptr<lx::View> barLine_;
    std::shared_ptr<lx::TextView> textView_;
    std::shared_ptr<lx::Label> textCountMarker_;
    unsigned long maxLength_ = 0;
    CommitBlock commitBlock_;
    std::function<void()> cancelBlock_;
};

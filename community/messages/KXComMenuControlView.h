#pragma once

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace lx {
class Button;
class ImageView;
}  // namespace lx

// A two-item menu, "我的评论" and "评论我的", over a thin line, with a mark that slides under
// the item tapped and a red dot beside each title (made hidden; nothing shows them). A tap
// reports 0 (left) or 1 (right) through `SelectedIndex`. Nothing in the application creates it
// yet (the comments page uses the tab strip); kept for a comments page of two fixed items. The
// widget gallery shows it.
class KXComMenuControlView : public lx::View {
public:
    explicit KXComMenuControlView(lx::Rect frame = {});

    const char* class_name() const override { return "KXComMenuControlView"; }

    const std::shared_ptr<lx::Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<lx::Button>& rightButton() const { return rightButton_; }
    const std::shared_ptr<lx::View>& bottomLineView() const { return bottomLineView_; }
    const std::shared_ptr<lx::View>& rightNoticeView() const { return rightNoticeView_; }
    const std::shared_ptr<lx::View>& leftNotiView() const { return leftNotiView_; }
    const std::shared_ptr<lx::ImageView>& scrollImageView() const { return scrollImageView_; }

    // The mark's and the line's heights; each keeps its x and width and sits on the bottom edge.
    double scrollImageHeight() const { return scrollImageHeight_; }
    void setScrollImageHeight(double height);
    double bottomLineHeight() const { return bottomLineHeight_; }
    void setBottomLineHeight(double height);

    // A hidden red dot, round and clipped.
    static std::shared_ptr<lx::View> createNoticeViewWithFrame(lx::Rect frame);

    // Colours the tapped item, slides the mark under it over 0.3 s and reports its index.
    void clikOnLeftButton(lx::Button& button);
    void clikOnRightButton(lx::Button& button);

    std::function<void(int)> SelectedIndex;

    static constexpr double kMarkSlideSeconds = 0.3;

private:
    std::shared_ptr<lx::Button> makeItem(lx::Rect frame, const char* key, const char* title);
    void select(lx::Button& tapped, lx::Button& other, int index);
    // Lays `view` on the bottom edge with the height, keeping its x and width.
    void sitOnBottom(lx::View& view, double height);

    std::shared_ptr<lx::Button> leftButton_;
    std::shared_ptr<lx::Button> rightButton_;
    std::shared_ptr<lx::View> bottomLineView_;
    std::shared_ptr<lx::View> rightNoticeView_;
    std::shared_ptr<lx::View> leftNotiView_;
    double scrollImageHeight_ = 5;
    double bottomLineHeight_ = 0.5;
    std::shared_ptr<lx::ImageView> scrollImageView_;
};

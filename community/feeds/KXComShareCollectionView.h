#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "services/community/CommunityFeed.h"

namespace lx {
class Label;
class ScrollView;
class ViewController;
}  // namespace lx
class KXComCollectionViewCell;

// The share panel: a white strip titled "分享至" with one cell per platform the share handler
// offers (all five with WeChat, else Weibo, Qzone and QQ), slid up from the bottom edge over a
// dimmed cover; a tap on the cover closes it, a tap on a cell starts the share and closes it.
// Main thread only.
class KXComShareCollectionView : public lx::View {
public:
    explicit KXComShareCollectionView(lx::Rect frame);
    const char* class_name() const override { return "KXComShareCollectionView"; }

    static constexpr double kShowDuration = 0.3;
    static constexpr double kDismissDuration = 0.2;

    // Called with the chosen cell's index after a share has started.
    std::function<void(int)> didSelectedIndex;
    std::weak_ptr<lx::ViewController> shareViewController;
    std::weak_ptr<CommunityFeed> feed;

    const std::vector<std::string>& titleList() const { return titleList_; }
    const std::vector<int>& platformArray() const { return platformArray_; }
    const std::vector<std::shared_ptr<KXComCollectionViewCell>>& cells() const { return cells_; }

    void resetSubViewsFrame();
    // Makes the platform cells anew from the lists, one a platform, in order.
    void reloadData();
    void shareViewShow();
    void dismiss();

private:
    void choose(int cell_index);

    std::shared_ptr<lx::Label> titleLabel_;
    std::shared_ptr<lx::ScrollView> shareCollectionView_;
    std::vector<std::string> imageNameList_;
    std::vector<std::string> titleList_;
    std::vector<int> platformArray_;
    std::vector<std::shared_ptr<KXComCollectionViewCell>> cells_;
};

#pragma once

#include <memory>

#include "community/foundation/KXComViewController.h"

class KXComCommentTableViewController;
class KXComHorizonCollectionCell;
class KXComHorizonCollectionView;
struct KXComHorizonCollectionViewDelegate;
namespace lx {
struct IndexPath;
}

// The comments page: a two-tab strip over the received comments (tab 0) and the comments the
// login user wrote (tab 1). A tab whose list is empty and idle starts loading when it is
// shown.
class KXComCommentMenuViewController : public KXComViewController {
public:
    static constexpr double kStripTop = 2;
    static constexpr double kStripHeight = 49;
    static constexpr double kListTop = 52;

    KXComCommentMenuViewController() = default;
    const char* class_name() const override { return "KXComCommentMenuViewController"; }

    const std::shared_ptr<KXComHorizonCollectionView>& menuView() const { return menuView_; }
    std::shared_ptr<KXComCommentTableViewController> list(int index) const;

    void horizonCollectionView_reloadCell_atIndexPath(KXComHorizonCollectionView& view,
                                                      KXComHorizonCollectionCell& cell,
                                                      const lx::IndexPath& path);
    void horizonCollectionView_didSelectedColumn(KXComHorizonCollectionView& view, int column);
    // Shows child `to` in place of child `from`, loading it first when it is empty and idle.
    void transitionFromIndex_toIndex(int from, int to);

protected:
    void view_did_load() override;
    void view_did_appear(bool animated) override;

private:
    void createSubControllers();
    void createMenuView();
    void resetFrameForChildViewControllers();

    std::shared_ptr<KXComHorizonCollectionView> menuView_;
    std::shared_ptr<KXComHorizonCollectionViewDelegate> menuDelegate_;
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"

class KXComHorizonCollectionCell;
class KXComHorizonCollectionView;
namespace lx {
class ImageView;
}

// What the strip asks of the screen that uses it. Every operation is optional: an empty one is
// an operation the screen does not answer.
struct KXComHorizonCollectionViewDelegate {
    std::function<int(KXComHorizonCollectionView&)> numberOfRowInHorizonCollectionView;
    // Each time a cell is handed out, before the strip sets its picture, colour and title.
    std::function<
        void(KXComHorizonCollectionView&, KXComHorizonCollectionCell&, const lx::IndexPath&)>
        horizonCollectionView_reloadCell_atIndexPath;
    std::function<lx::ImageRef(KXComHorizonCollectionView&, const lx::IndexPath&)>
        horizonCollectionView_imageForIndexPath;
    std::function<lx::ImageRef(KXComHorizonCollectionView&, const lx::IndexPath&)>
        horizonCollectionView_hilightImageForIndexPath;
    std::function<std::string(KXComHorizonCollectionView&, const lx::IndexPath&)>
        horizonCollectionView_titleForIndexPath;
    // After a cell was chosen, by a tap or by startIndex.
    std::function<void(KXComHorizonCollectionView&, int)> horizonCollectionView_didSelectedColumn;
};

// The community's tab strip: one row of equal cells with a line on top, an optional line at
// the bottom and a short indicator that slides under the selected cell. It is its own data
// source and delegate; make it with one of the two makers.
class KXComHorizonCollectionView : public lx::CollectionView,
                                   public lx::CollectionViewDataSource,
                                   public lx::CollectionViewDelegate {
public:
    static std::shared_ptr<KXComHorizonCollectionView> initWithFrame_itemCount(lx::Rect frame,
                                                                               int count);
    static std::shared_ptr<KXComHorizonCollectionView>
    initWithFrame_itemSize_itemCount(lx::Rect frame, lx::Size item_size, int count);

    KXComHorizonCollectionView(lx::Rect frame,
                               std::shared_ptr<lx::CollectionViewFlowLayout> layout);
    const char* class_name() const override { return "KXComHorizonCollectionView"; }

    bool isHighLightWhenDidSelected = false;
    std::optional<lx::Color> titleHightColor;
    std::weak_ptr<KXComHorizonCollectionViewDelegate> cellDelegate;

    bool isTheFirstTime() const { return first_time_; }
    int currentIndex() const { return current_index_; }
    int lastIndex() const { return last_index_; }
    const std::optional<lx::IndexPath>& currentIndexPath() const { return current_path_; }
    lx::Size itemSize() const { return item_size_; }

    double itemSpace() const { return item_space_; }
    void setItemSpace(double space);
    // The number of cells when the delegate does not give one; setting it reloads the strip and
    // keeps the selection.
    int itemCount() const { return item_count_; }
    void setItemCount(int count);
    // For the topic page and the user profile header, still to come.
    void setBottomLineHeight(double height);
    void setIndicatorLineHeight(double height);
    double indicatorLineWidth() const { return indicator_width_; }
    void setIndicatorLineWidth(double width);
    double indicatorLineLeftEdge() const { return indicator_left_edge_; }
    void setIndicatorLineLeftEdge(double edge);

    const std::shared_ptr<lx::ImageView>& scrollIndicatorView() const { return indicator_; }
    const std::shared_ptr<lx::View>& topLine() const { return top_line_; }
    const std::shared_ptr<lx::View>& bottomLine() const { return bottom_line_; }

    // Selects a cell from code, as a tap would, and slides the indicator under it.
    void startIndex(int index);

    using lx::CollectionView::cell_for_item_at;
    using lx::CollectionView::number_of_items_in_section;
    int number_of_items_in_section(lx::CollectionView& view, int section) override;
    std::shared_ptr<lx::CollectionViewCell> cell_for_item_at(lx::CollectionView& view,
                                                             const lx::IndexPath& path) override;
    void did_select_item_at(lx::CollectionView& view, const lx::IndexPath& path) override;
    std::optional<lx::Size> size_for_item_at(lx::CollectionView&,
                                             lx::CollectionViewFlowLayout&,
                                             const lx::IndexPath&) override {
        return item_size_;
    }

    static constexpr double indicatorSlide = 0.25;

private:
    void select(const lx::IndexPath& path);
    void slide_indicator_to(double x);
    void wire();

    bool first_time_ = true;
    int current_index_ = 0;
    int last_index_ = 0;
    std::optional<lx::IndexPath> current_path_;
    lx::Size item_size_;
    double item_space_ = 0.5;
    int item_count_ = 0;
    double indicator_width_ = 0;
    double indicator_left_edge_ = 0;
    std::shared_ptr<lx::ImageView> indicator_;
    std::shared_ptr<lx::View> top_line_;
    std::shared_ptr<lx::View> bottom_line_;
};

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/CollectionReusableView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ReusableCells.h"
#include "platform/ui/ReuseQueue.h"
#include "platform/ui/ScrollView.h"

namespace lx {

enum class CollectionViewScrollPosition {
    None,
    Top,
    CenteredVertically,
    Bottom,
    Left,
    CenteredHorizontally,
    Right,
};

// Items in sections placed by a flow layout. Cells come from factories registered by reuse
// identifier: dequeue_reusable_cell answers a queued cell of the identifier or makes one.
// Only the items on screen have cells; cells that scroll off go back to their queue. A tap on
// an item selects it (one at a time), as in a table.
class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    static constexpr const char* kSectionHeader = "CollectionElementKindSectionHeader";
    static constexpr const char* kSectionFooter = "CollectionElementKindSectionFooter";

    CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout);
    ~CollectionView() override;

    const char* class_name() const override { return "CollectionView"; }

    const std::shared_ptr<CollectionViewFlowLayout>& layout() const { return layout_; }
    void set_layout(std::shared_ptr<CollectionViewFlowLayout> layout);

    std::shared_ptr<CollectionViewDataSource> data_source() const { return data_source_.lock(); }
    void set_data_source(std::weak_ptr<CollectionViewDataSource> data_source);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    // Also the scroll view's delegate.
    void set_delegate(std::weak_ptr<CollectionViewDelegate> delegate);

    void register_cell(const std::string& identifier, CellFactory factory);
    void register_supplementary_view(const std::string& kind,
                                     const std::string& identifier,
                                     SupplementaryFactory factory);
    // A queued cell (prepared for reuse) or a new one from the factory; nothing when the
    // identifier was never registered and none is queued.
    std::shared_ptr<CollectionViewCell> dequeue_reusable_cell(const std::string& identifier,
                                                              const IndexPath& index_path);
    std::shared_ptr<CollectionReusableView> dequeue_reusable_supplementary_view(
        const std::string& kind,
        const std::string& identifier,
        const IndexPath& index_path);

    void reload_data();
    // Changes show at once, without animation: they reload.
    void reload_items_at(const std::vector<IndexPath>& index_paths);
    void insert_items_at(const std::vector<IndexPath>& index_paths);
    void delete_items_at(const std::vector<IndexPath>& index_paths);

    int number_of_sections();
    int number_of_items_in_section(int section);

    std::shared_ptr<CollectionViewCell> cell_for_item_at(const IndexPath& index_path);
    std::vector<std::shared_ptr<CollectionViewCell>> visible_cells();
    std::vector<IndexPath> index_paths_for_visible_items();
    std::optional<IndexPath> index_path_for_cell(const CollectionViewCell& cell) const;
    std::optional<IndexPath> index_path_for_item_at_point(Point point);
    Rect frame_for_item_at(const IndexPath& index_path);

    void scroll_to_item_at(const IndexPath& index_path,
                           CollectionViewScrollPosition position,
                           bool animated);

    bool allows_selection() const { return allows_selection_; }
    void set_allows_selection(bool allows) { allows_selection_ = allows; }
    std::optional<IndexPath> index_path_for_selected_item() const { return selected_; }
    // Selection by code tells the delegate nothing.
    void select_item_at(const std::optional<IndexPath>& index_path,
                        bool animated,
                        CollectionViewScrollPosition position);
    void deselect_item_at(const IndexPath& index_path, bool animated);

    size_t reusable_cell_count() const;

    void layout_subviews() override;
    void touches_began(const Touch& touch) override;
    void touches_ended(const Touch& touch) override;
    void touches_cancelled(const Touch& touch) override;

private:
    struct SupplementaryKey {
        std::string kind;
        int section = 0;
        friend auto operator<=>(const SupplementaryKey&, const SupplementaryKey&) = default;
    };

    void ensure_layout();
    void invalidate();
    void tile();
    void recycle_supplementary(const std::shared_ptr<CollectionReusableView>& view,
                               const std::string& kind);
    void drop_all_views();
    void select_by_user(const IndexPath& index_path);

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> data_source_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::unordered_map<std::string, CellFactory> cell_factories_;
    std::map<std::pair<std::string, std::string>, SupplementaryFactory> supplementary_factories_;

    bool layout_valid_ = false;
    Size prepared_for_;
    ReusableCells<CollectionViewCell> cells_;
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visible_supplementary_;
    ReuseQueue<std::pair<std::string, std::string>, CollectionReusableView> supplementary_queue_;
    bool allows_selection_ = true;
    std::optional<IndexPath> selected_;
};

}  // namespace lx

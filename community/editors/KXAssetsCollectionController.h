#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/photos/AssetsGroup.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace lx {
class TableView;
}

// The picker's second screen: one album's photos, newest first, four a row. A tap selects or
// deselects a photo (within the maximum); "完成" hands the selected photos, in the order they
// were tapped, to the finish block once at least the minimum is selected. Shown again after
// that (the crop screen the picker went on to was backed out of), the pick did not end: the
// grid starts again from no photo ticked.
class KXAssetsCollectionController : public lx::ViewController,
                                     public lx::TableViewDataSource,
                                     public lx::TableViewDelegate {
public:
    using FinishHandle = std::function<void(const std::vector<lx::AssetRef>& assets)>;

    KXAssetsCollectionController() = default;
    const char* class_name() const override { return "KXAssetsCollectionController"; }

    unsigned long minimumNumberOfSelection = 0;
    unsigned long maximumNumberOfSelection = 0;
    FinishHandle finishHandle;

    // Reads the album's photos, newest first, and starts an empty selection.
    void setAssetsGroup(lx::AssetsGroupRef group);
    const lx::AssetsGroupRef& assetsGroup() const { return assetsGroup_; }

    const std::vector<lx::AssetRef>& assets() const { return assets_; }
    const std::map<long, long>& assetsSelection() const { return *assetsSelection_; }
    const std::vector<long>& assetsSelectionArray() const { return *assetsSelectionArray_; }
    const std::shared_ptr<lx::TableView>& tableView() const { return table_; }

    // The "完成" button.
    void done();

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;

    static constexpr double kFirstRowHeight = 90;
    static constexpr double kRowHeight = 80;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;

private:
    void clearSelection();

    lx::AssetsGroupRef assetsGroup_;
    std::vector<lx::AssetRef> assets_;
    std::shared_ptr<std::map<long, long>> assetsSelection_ =
        std::make_shared<std::map<long, long>>();
    std::shared_ptr<std::vector<long>> assetsSelectionArray_ =
        std::make_shared<std::vector<long>>();
    std::shared_ptr<lx::TableView> table_;
    // "完成" handed the selection on and the grid has not shown again since.
    bool handedOn_ = false;
};

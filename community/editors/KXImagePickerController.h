#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "community/editors/KXImagePickerControllerDelegate.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace lx {
class TableView;
}

// The editors' photo picker: the photo library's albums (camera roll first, then the photo
// stream, then the user's albums; none without photos), each opening its photo grid. The owner
// sets the minimum, the maximum and the finish block, and presents the picker inside a
// KXComNavigationController; cancel and done each dismiss it and then call the finish block
// once, with the assets in the order they were tapped. The assets stay usable after the picker
// has gone.
//
// With `allowsEditing`, one picked photo goes on to a square crop screen
// (KXImageCropViewController) before the pick ends; choosing there ends it, and the delegate
// gets the photo and the square.
class KXImagePickerController : public lx::ViewController,
                                public lx::TableViewDataSource,
                                public lx::TableViewDelegate {
public:
    using FinishHandle =
        std::function<void(bool cancelled, const std::vector<lx::AssetRef>& assets)>;

    KXImagePickerController();
    const char* class_name() const override { return "KXImagePickerController"; }

    // Whether the device offers a photo library and a saved-photos album to pick from.
    static bool isAccessible();

    FinishHandle finishHandle;
    unsigned long minimumNumberOfSelection = 0;
    unsigned long maximumNumberOfSelection = 0;
    bool allowsEditing = false;
    std::weak_ptr<KXImagePickerControllerDelegate> delegate;

    const std::vector<lx::AssetsGroupRef>& assetsGroups() const { return assetsGroups_; }
    const std::shared_ptr<lx::TableView>& tableView() const { return table_; }

    void cancel();
    // The library to read the albums from and the cancel item; run as the view loads (cells
    // of the group list are made as the table asks for them).
    void setUpProperties();
    void done(const std::vector<lx::AssetRef>& assets);
    // The crop screen's choice: ends the pick with the photo and the square.
    void doneEditing(const lx::AssetRef& asset, const lx::ImagePickerMediaInfo& info);

    // Reads the albums of the three kinds and hands the kept ones, sorted, to `completion`.
    void loadAssetsGroup(std::function<void(std::vector<lx::AssetsGroupRef>)> completion);
    // A stable insertion by the position of each album's kind in `typesOrder`.
    static std::vector<lx::AssetsGroupRef> sortAssetsGroups_typesOrder(
        const std::vector<lx::AssetsGroupRef>& groups,
        const std::vector<lx::AssetsGroup::Type>& typesOrder);
    // Saved photos, photo stream, user albums.
    static const std::vector<lx::AssetsGroup::Type>& groupTypesOrder();
    // Why a picked photo gives no picture: "图片过大" past the library's decoding budget,
    // "无法读取这张图片" for a file that does not decode.
    static std::string refusalText(bool tooLarge);

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<double> height_for_row_at(lx::TableView&, const lx::IndexPath&) override {
        return kRowHeight;
    }
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

    static constexpr double kRowHeight = 86;

protected:
    void view_did_load() override;

private:
    void finish(bool cancelled,
                std::vector<lx::AssetRef> assets,
                std::optional<lx::ImagePickerMediaInfo> media = std::nullopt);
    void pushCropScreen(const lx::AssetRef& asset);

    std::shared_ptr<lx::AssetsLibrary> assetsLibrary_;
    std::vector<lx::AssetsGroupRef> assetsGroups_;
    std::shared_ptr<lx::TableView> table_;
    bool finished_ = false;
};

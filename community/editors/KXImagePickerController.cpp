/*
 * Lists the photo library's groups that hold photos, in a fixed order of group types, and runs a
 * pick through them. Tapping a row pushes that group's grid. The grid's choice ends the pick, or,
 * with allowsEditing and exactly one asset, pushes the crop screen first. Every ending goes
 * through finish, which acts only once: it dismisses the picker, reports to finishHandle and,
 * after a crop, to the delegate. loadAssetsGroup starts one enumeration per type and gathers their
 * groups into a single callback.
 */
#include "community/editors/KXImagePickerController.h"

#include <algorithm>

#include "community/editors/KXAssetsCollectionController.h"
#include "community/editors/KXImageCropViewController.h"
#include "community/editors/KXImagePickerGroupCell.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "services/community/common/CommunityUtils.h"

KXImagePickerController::KXImagePickerController() = default;

bool KXImagePickerController::isAccessible() {
    // The library is a folder of the app home, always there to read.
    return true;
}

// The rank of each type in the table is saved photos, then the photo stream, then albums. A type
// not in this list sorts after all of them.
const std::vector<lx::AssetsGroup::Type>& KXImagePickerController::groupTypesOrder() {
    static const std::vector<lx::AssetsGroup::Type> order = {
        lx::AssetsGroup::SavedPhotos, lx::AssetsGroup::PhotoStream, lx::AssetsGroup::Album};
    return order;
}

std::string KXImagePickerController::refusalText(bool tooLarge) {
    // The crop screen uses this text when it cannot show a photo.
    return tooLarge ? KXComResources::string("kx_com_pictureTooLarge", "图片过大")
                    : KXComResources::string("kx_com_pictureUnreadable", "无法读取这张图片");
}

void KXImagePickerController::setUpProperties() {
    // The library is created here because loadAssetsGroup, called right after in view_did_load,
    // needs it.
    assetsLibrary_ = std::make_shared<lx::AssetsLibrary>();
    std::weak_ptr<KXImagePickerController> weak =
        std::static_pointer_cast<KXImagePickerController>(shared_from_this());
    // The left button ends the pick as cancelled.
    navigation_item().set_left_item(lx::BarButtonItem::with_title("取消", [weak] {
        if (auto picker = weak.lock())
            picker->cancel();
    }));
}

void KXImagePickerController::view_did_load() {
    setUpProperties();
    table_ = lx::View::make<lx::TableView>(view()->bounds());
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    table_->set_separator_inset({});
    auto self = std::static_pointer_cast<KXImagePickerController>(shared_from_this());
    table_->set_data_source(std::static_pointer_cast<lx::TableViewDataSource>(self));
    table_->set_delegate(std::static_pointer_cast<lx::TableViewDelegate>(self));
    auto footer = lx::View::make(lx::Rect(0, 1, table_->bounds().width(), 0.3));
    footer->set_background_color(lx::Color::clear());
    table_->set_table_footer_view(footer);
    view()->add_subview(table_);

    std::weak_ptr<KXImagePickerController> weak = self;
    // The table shows no rows until the groups arrive.
    loadAssetsGroup([weak](std::vector<lx::AssetsGroupRef> groups) {
        auto picker = weak.lock();
        if (!picker)
            return;
        picker->assetsGroups_ = std::move(groups);
        picker->table_->reload_data();
    });
}

void KXImagePickerController::loadAssetsGroup(
    std::function<void(std::vector<lx::AssetsGroupRef>)> completion) {
    // One Load is shared by every enumeration. It holds the groups kept so far and counts how many
    // enumerations have ended.
    struct Load {
        std::vector<lx::AssetsGroupRef> kept;
        size_t ended = 0;
    };
    auto load = std::make_shared<Load>();
    // The completion is held in a shared_ptr so each enumeration's block reaches the same one.
    auto done = std::make_shared<decltype(completion)>(std::move(completion));
    const size_t types = groupTypesOrder().size();
    for (const auto type : groupTypesOrder()) {
        assetsLibrary_->enumerate_groups(
            type,
            [load, done, types](const lx::AssetsGroupRef& group) {
                // A non-null group is one result. A null group marks the end of that type's
                // enumeration.
                if (group) {
                    // The photo filter is set before counting, so a group with no photos is left
                    // out.
                    group->set_assets_filter(lx::AssetsGroup::Filter::AllPhotos);
                    if (group->number_of_assets() > 0)
                        load->kept.push_back(group);
                    return;
                }
                // The completion runs when the last type's enumeration ends. With the three types
                // here, the third end calls it with the sorted groups.
                if (++load->ended == types && *done)
                    (*done)(sortAssetsGroups_typesOrder(load->kept, groupTypesOrder()));
            },
            [](const lx::Error& error) { CommunityUtils::log("Error: " + error.message); });
    }
}

std::vector<lx::AssetsGroupRef> KXImagePickerController::sortAssetsGroups_typesOrder(
    const std::vector<lx::AssetsGroupRef>& groups,
    const std::vector<lx::AssetsGroup::Type>& typesOrder) {
    // This gives the index of the group's type in typesOrder, or typesOrder.size() for a type that
    // is not listed.
    auto position = [&typesOrder](const lx::AssetsGroupRef& group) {
        return std::find(typesOrder.begin(), typesOrder.end(), group->type()) - typesOrder.begin();
    };
    std::vector<lx::AssetsGroupRef> sorted;
    for (const auto& group : groups) {
        const auto mine = position(group);
        // Each group is inserted before the first one of a later rank, so groups of equal rank
        // keep their enumeration order. For example, ranks 2, 0, 2, 1 come out as 0, 1, 2, 2, with
        // the two 2s still in arrival order.
        auto later = std::find_if(sorted.begin(), sorted.end(),
                                  [&](const auto& other) { return position(other) > mine; });
        sorted.insert(later, group);
    }
    return sorted;
}

int KXImagePickerController::number_of_rows_in_section(lx::TableView&, int) {
    return static_cast<int>(assetsGroups_.size());
}

std::shared_ptr<lx::TableViewCell> KXImagePickerController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    // The dequeue may give nothing, and then a new cell is made.
    auto cell = std::static_pointer_cast<KXImagePickerGroupCell>(
        table.dequeue_reusable_cell(KXImagePickerGroupCell::kReuseIdentifier));
    if (!cell)
        cell = lx::View::make<KXImagePickerGroupCell>();
    cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    // A row outside the loaded groups gets a cell with no group set.
    if (index_path.row >= 0 && index_path.row < static_cast<int>(assetsGroups_.size()))
        cell->setAssetsGroup(assetsGroups_[static_cast<size_t>(index_path.row)]);
    return cell;
}

void KXImagePickerController::did_select_row_at(lx::TableView&, const lx::IndexPath& index_path) {
    if (index_path.row < 0 || index_path.row >= static_cast<int>(assetsGroups_.size()))
        return;
    auto grid = lx::ViewController::make<KXAssetsCollectionController>();
    // The picker's selection limits carry over to the grid.
    grid->minimumNumberOfSelection = minimumNumberOfSelection;
    grid->maximumNumberOfSelection = maximumNumberOfSelection;
    grid->setAssetsGroup(assetsGroups_[static_cast<size_t>(index_path.row)]);
    std::weak_ptr<KXImagePickerController> weak =
        std::static_pointer_cast<KXImagePickerController>(shared_from_this());
    grid->finishHandle = [weak](const std::vector<lx::AssetRef>& assets) {
        auto picker = weak.lock();
        if (!picker)
            return;
        // Only a single asset with allowsEditing gets the crop step. Several assets, or none, end
        // the pick at once.
        if (picker->allowsEditing && assets.size() == 1)
            picker->pushCropScreen(assets.front());
        else
            picker->done(assets);
    };
    if (auto navigation = navigation_controller())
        navigation->push(grid, true);
}

void KXImagePickerController::pushCropScreen(const lx::AssetRef& asset) {
    auto crop = lx::ViewController::make<KXImageCropViewController>(asset);
    std::weak_ptr<KXImagePickerController> weak =
        std::static_pointer_cast<KXImagePickerController>(shared_from_this());
    crop->finishHandle = [weak, asset](const lx::ImagePickerMediaInfo& info) {
        if (auto picker = weak.lock())
            picker->doneEditing(asset, info);
    };
    if (auto navigation = navigation_controller())
        navigation->push(crop, true);
}

void KXImagePickerController::doneEditing(const lx::AssetRef& asset,
                                          const lx::ImagePickerMediaInfo& info) {
    // The pick ends with just the cropped asset, plus the crop's media for the delegate.
    finish(false, {asset}, info);
}

void KXImagePickerController::cancel() {
    finish(true, {});
}

void KXImagePickerController::done(const std::vector<lx::AssetRef>& assets) {
    finish(false, assets);
}

void KXImagePickerController::finish(bool cancelled,
                                     std::vector<lx::AssetRef> assets,
                                     std::optional<lx::ImagePickerMediaInfo> media) {
    // Exactly one of cancel and done ends a pick, once.
    if (finished_)
        return;
    // Set before dismissing, so a second cancel or done while the dismissal runs changes nothing.
    finished_ = true;
    // Keeps this picker, and so the block, alive until the block has run.
    auto self = shared_from_this();
    // Inside a navigation controller, the whole stack is dismissed; otherwise the picker dismisses
    // itself.
    if (auto navigation = navigation_controller())
        navigation->dismiss(true);
    else
        dismiss(true);
    // finishHandle gets the assets even after a crop; only the delegate gets the media.
    if (finishHandle)
        finishHandle(cancelled, assets);
    if (media) {
        // delegate is a weak pointer, so a listener that has gone gets nothing.
        if (auto listener = delegate.lock())
            listener->imagePickerController_didFinishPickingMediaWithInfo(*media);
    }
}

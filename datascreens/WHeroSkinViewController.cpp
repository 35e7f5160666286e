/*
 * Runs the skins screen. It collects every hero's skins into one flat list, shows the list as
 * WHeroSkinCell rows in a WHFTableView, and opens a photo browser on the pictures of a tapped
 * skin. Each refresh empties array_show_ and hands build_skin_list to rebuild_ on the serial
 * queue; adopt_list then swaps the finished list in and ends the loading state. The controller
 * serves at once as table data source and delegate, as refresh delegate, as cell delegate and as
 * photo browser delegate, and it hands each of these roles a weak pointer to itself.
 */
#include "datascreens/WHeroSkinViewController.h"

#include "datascreens/WDataTabLoading.h"
#include "datascreens/WHeroSkinCell.h"
#include "datascreens/WSkinBrowser.h"
#include "datascreens/WTileRows.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Record.h"
#include "toolkit/WHFTableView.h"

namespace {

// All rows share one layout, so one reuse identifier serves every row.
const char* const kSkinCellId = "cell";

}  // namespace

WHeroSkinViewController::WHeroSkinViewController()
    : cnt_per_row_(WHeroSkinCell::tiles_per_row()), array_show_(std::make_shared<EntryList>()) {}

WHeroSkinViewController::~WHeroSkinViewController() = default;

std::shared_ptr<WHeroSkinViewController> WHeroSkinViewController::self() {
    // This only works once the controller is owned by a shared_ptr; every weak pointer handed out
    // below comes from here.
    return std::static_pointer_cast<WHeroSkinViewController>(shared_from_this());
}

std::shared_ptr<const WHeroSkinViewController::EntryList>
WHeroSkinViewController::build_skin_list() {
    auto list = std::make_shared<EntryList>();
    // Each hero the manager lists is expanded to its whole record before "skin" is read. Heroes
    // without a "skin" array are skipped.
    for (const auto& listed : *WHeroDataMng::shareInstance().array_hero()) {
        const auto hero = WHeroDataMng::whole(listed);
        const nlohmann::json* skins = lx::Record::array(*hero, "skin");
        if (!skins)
            continue;
        const auto name = lx::Record::string(*hero, "name");
        for (const auto& skin : *skins) {
            // Each skin is copied, so the hero name can be added without touching the hero's
            // record. A skin that is not an object is kept as it is, without the name.
            nlohmann::json entry = skin;
            if (name && entry.is_object())
                entry[WHeroSkinCell::kHeroNameKey] = *name;
            list->push_back(std::make_shared<const nlohmann::json>(std::move(entry)));
        }
    }
    return list;
}

void WHeroSkinViewController::view_did_load() {
    WBaseViewController::view_did_load();
    // The order matters: refreshData needs the queue from init_para and the table_ from
    // setup_view.
    init_para();
    setup_view();
    refreshData(*table_);
}

void WHeroSkinViewController::init_para() {
    array_show_ = std::make_shared<EntryList>();
    // The queue is serial, so builds started by successive refreshes run one after another, never
    // side by side.
    o_queen_setup_data_ =
        lx::DispatchQueue::make_serial("WHeroSkinViewController.o_queen_setup_data");
}

void WHeroSkinViewController::setup_view() {
    setupNavBarView(std::string(kTitle));
    setupLeftBtn();
    setup_bottom_banner();
    const double top = kNavBarHeight;
    // The height is the screen height minus the nav bar and the bottom bar; the autoresizing mask
    // then lets it stretch.
    table_ = lx::View::make<WHFTableView>(
        lx::Rect(0, top, view()->bounds().width(), kWScreenH - top - kBottomBarHeight));
    // Every role gets a weak pointer to self, so the table does not keep the controller alive.
    table_->setParaWithDelegate(std::weak_ptr<WHFTableViewDelegate>(self()));
    table_->set_background_color(lx::Color::clear());
    table_->set_data_source(std::weak_ptr<lx::TableViewDataSource>(self()));
    table_->set_delegate(std::weak_ptr<lx::TableViewDelegate>(self()));
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    table_->set_separator_style(lx::TableViewCellSeparatorStyle::None);
    view()->add_subview(table_);
}

void WHeroSkinViewController::refreshData(WHFTableView& table) {
    // The list is cleared before the build starts, so while loading shows, the table reports no
    // rows and no cell reads the old list.
    array_show_ = std::make_shared<EntryList>();
    WDataTabLoading::begin(table);
    // The completion holds only a weak pointer; if the screen is gone when the build ends, the
    // list is dropped.
    std::weak_ptr<WHeroSkinViewController> weak = self();
    // build_skin_list takes no state of this screen and returns a new list, which is why it can be
    // handed to the queue as a plain function.
    rebuild_.start(o_queen_setup_data_, &WHeroSkinViewController::build_skin_list,
                   [weak](std::shared_ptr<const EntryList> list) {
                       if (auto screen = weak.lock())
                           screen->adopt_list(std::move(list));
                   });
}

void WHeroSkinViewController::adopt_list(std::shared_ptr<const EntryList> list) {
    array_show_ = std::move(list);
    WDataTabLoading::end(*table_);
}

std::int64_t WHeroSkinViewController::getTotalRows(const nlohmann::json*) {
    return 500;
}

int WHeroSkinViewController::number_of_rows_in_section(lx::TableView&, int) {
    // The row count comes from the skin total and cnt_per_row_. cell_for_row_at slices the same
    // list with the same count, so rows and slices line up.
    return WTileRows::count(array_show_->size(), cnt_per_row_);
}

std::shared_ptr<lx::TableViewCell> WHeroSkinViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    // Only new cells get init_cell, sized to the table's width at that moment; reused cells keep
    // their first layout and delegate.
    auto cell = std::dynamic_pointer_cast<WHeroSkinCell>(table.dequeue_reusable_cell(kSkinCellId));
    if (!cell) {
        cell = lx::View::make<WHeroSkinCell>(kSkinCellId);
        cell->init_cell(table.bounds().width());
        cell->set_delegate(std::weak_ptr<WHeroSkinCellDelegate>(self()));
    }
    // Each reuse gets a fresh slice of array_show_ for this row and is then redrawn, so no slot
    // keeps a skin from an earlier row.
    cell->setArray(WTileRows::row(*array_show_, index_path.row, cnt_per_row_));
    cell->draw_cell();
    return cell;
}

std::optional<double> WHeroSkinViewController::height_for_row_at(lx::TableView&,
                                                                 const lx::IndexPath&) {
    // Every row has the same height, taken from the screen width rather than the table's.
    return WHeroSkinCell::row_height(WComFunc::screen_w());
}

void WHeroSkinViewController::scroll_view_did_scroll(lx::ScrollView& scroll_view) {
    // The event is forwarded only when the scroll view is a WHFTableView; any other is ignored.
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view))
        table->scrollViewDidScroll(scroll_view);
}

void WHeroSkinViewController::scroll_view_did_end_dragging(lx::ScrollView& scroll_view,
                                                           bool decelerate) {
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view))
        table->scrollViewDidEndDragging_willDecelerate(scroll_view, decelerate);
}

void WHeroSkinViewController::click_hero_skin_skin_cell(const Entry& skin, WHeroSkinCell&) {
    // A null entry, or a skin whose pictures come back empty, opens nothing and leaves
    // array_photo_ as it was.
    if (!skin)
        return;
    auto photos = WSkinBrowser::photos_of(*skin);
    if (photos.empty())
        return;
    // The pictures are stored before present, so the browser's count and photo callbacks read this
    // skin's pictures.
    array_photo_ = std::move(photos);
    WSkinBrowser::present(*this, std::weak_ptr<lx::PhotoBrowserDelegate>(self()));
}

std::size_t WHeroSkinViewController::numberOfPhotosInPhotoBrowser(lx::PhotoBrowser&) {
    return array_photo_.size();
}

lx::PhotoBrowserPhotoRef WHeroSkinViewController::photoBrowser_photoAtIndex(lx::PhotoBrowser&,
                                                                            std::size_t index) {
    // An index out of range gives a null photo instead of reading past the vector.
    return index < array_photo_.size() ? array_photo_[index] : nullptr;
}

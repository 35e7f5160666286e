/*
 * Shared table code for the tile pickers. setup_view builds the navigation bar with its title and
 * buttons. It then adds a full-width table below the bar, with this controller as its data source
 * and delegate, and reloads it. Section and row counts, header text and row height all come from
 * subclass hooks. Rows come from cutting each section's records into groups of `cnt_per_row_`.
 * Both the submit button and actionRight() end in send_pick.
 */
#include "datascreens/WTilePickViewController.h"

#include "datascreens/WHeroTabView.h"
#include "datascreens/WMainTileCell.h"
#include "datascreens/WPlainTable.h"
#include "datascreens/WTileRows.h"
#include "gamedata/WComFunc.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

// The tile count is fixed for the picker's life, so the row count and the row height always agree.
WTilePickViewController::WTilePickViewController(int cnt_per_row) : cnt_per_row_(cnt_per_row) {}

void WTilePickViewController::setup_view() {
    // A title set by the opener takes the place of the subclass's default title.
    setupNavBarView(vc_title_.value_or(default_title()));
    setupLeftBtn();
    setupRightBtn();

    const lx::Rect bounds = view()->bounds();
    // Requires the controller to be owned by a shared_ptr already. The table fills the view below
    // the navigation bar.
    table_ = WPlainTable::add(
        std::static_pointer_cast<WTilePickViewController>(shared_from_this()),
        lx::Rect(0, kNavBarHeight, bounds.width(), bounds.height() - kNavBarHeight),
        lx::TableViewCellSeparatorStyle::None);
    table_->reload_data();
}

void WTilePickViewController::setupRightBtn() {
    auto button = lx::View::make<lx::Button>(lx::Rect(kWScreenW - 70, 0, 65, kNavBarHeight));
    button->set_background_color(lx::Color::clear());
    button->set_content_horizontal_alignment(lx::ContentHorizontalAlignment::Right);
    button->set_title(kSubmitTitle);
    button->set_title_color(lx::Color::white());
    button->set_title_font(lx::Font::system(15));
    // The button holds the picker weakly, so a tap after it is gone does nothing.
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
        if (auto self = std::static_pointer_cast<WTilePickViewController>(weak.lock()))
            self->actionRight(sender);
    });
    navBarView()->add_subview(button);
}

void WTilePickViewController::actionRight(lx::Control&) {
    actionRight();
}

void WTilePickViewController::actionRight() {
    // The delegate pops this picker, which may be its last owner, while it reads the pick.
    auto keep = shared_from_this();
    send_pick();
}

std::string WTilePickViewController::header_text(int section) const {
    return section_word(section) + " " + filter_;
}

int WTilePickViewController::number_of_sections(lx::TableView&) {
    return section_count();
}

int WTilePickViewController::number_of_rows_in_section(lx::TableView&, int section) {
    if (section < 0 || section >= section_count())
        return 0;
    // For example, 10 records at 5 per row give 2 rows, and 11 records give 3.
    return WTileRows::count(record_count(section), cnt_per_row_);
}

std::optional<double> WTilePickViewController::height_for_row_at(lx::TableView&,
                                                                 const lx::IndexPath&) {
    // The height is a square tile, a share of the screen width, plus the subclass's text height
    // below it.
    return WMainTileCell::tile_width(WComFunc::screen_w(), cnt_per_row_) + row_text_height();
}

std::optional<double> WTilePickViewController::height_for_header_in_section(lx::TableView&, int) {
    return 30.0;
}

std::shared_ptr<lx::View> WTilePickViewController::view_for_header_in_section(lx::TableView&,
                                                                              int section) {
    if (section < 0 || section >= section_count())
        return nullptr;
    return WHeroTabView::make_section_header(header_text(section));
}

std::shared_ptr<lx::TableViewCell> WTilePickViewController::get_ad_cell(lx::TableView&) {
    // Returns null.
    return nullptr;
}

/*
 * Lets the user choose a game zone in two steps: a row of platform buttons sets main_pre_, and a
 * table of zone buttons shows each zone number with that prefix. A platform tap only changes
 * main_pre_ and reloads the table, so every visible zone title is rewritten from it. A zone tap
 * sends that button's title, already the full zone text, to the delegate. Button actions hold the
 * controller weakly, so the views it owns never keep it alive.
 */
#include "datascreens/WPickZoneViewController.h"

#include <numeric>

#include "datascreens/WDataColors.h"
#include "datascreens/WPlainTable.h"
#include "datascreens/WTileRows.h"
#include "gamedata/WComFunc.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

using WDataColors::kAccent;
using WDataColors::kNoticeBlue;
// Every zone row uses this one reuse id, since all rows share the same button layout.
const char* const kCellId = "cell";

}  // namespace

// array_sub_ is sized to kZoneCount here and numbered in the body. main_pre_ reads array_main_,
// which is declared before it and so is already filled; zones read as the first platform until a
// tap.
WPickZoneViewController::WPickZoneViewController()
    : array_main_{"苹果微信", "苹果手Q", "安卓微信", "安卓手Q"},
      array_sub_(kZoneCount),
      main_pre_(array_main_.front()),
      cnt_per_row_(lx::Device::current().idiom() == lx::UserInterfaceIdiom::Pad ? 6 : 3) {
    // Fills 1, 2, …, 250, so zone numbers start at one, not zero.
    std::iota(array_sub_.begin(), array_sub_.end(), 1);
}

std::string WPickZoneViewController::zone_text(const std::string& platform, int zone) {
    // For example "安卓手Q" and 12 give "安卓手Q12区".
    return platform + std::to_string(zone) + "区";
}

std::shared_ptr<WPickZoneViewController> WPickZoneViewController::self() {
    // Gives the shared_from_this pointer this class's type so it can feed the weak captures and
    // the table's data source.
    return std::static_pointer_cast<WPickZoneViewController>(shared_from_this());
}

void WPickZoneViewController::view_did_load() {
    WBaseViewController::view_did_load();
    setupNavBarView(kTitle);
    setupLeftBtn();
    // Builds the buttons and the table last, after the bar and back button are in place.
    setut_view();
}

void WPickZoneViewController::setut_view() {
    view()->set_background_color(lx::Color::black());
    const double top = kNavBarHeight + 5;
    // The four buttons share the screen width less the gaps: a width of 330 gives (320 / 4) - 10 =
    // 70 points each, placed at x 13, 93, 173 and 253.
    const double width = (kWScreenW - 10) / array_main_.size() - 10;
    for (size_t i = 0; i < array_main_.size(); ++i)
        view()->add_subview(make_platform_button(i, top, width));

    const lx::Rect bounds = view()->bounds();
    // The table starts 50 points under the buttons' top (35 high plus a gap) and fills the rest of
    // the view; WPlainTable::add makes this controller its data source and delegate.
    table_ = WPlainTable::add(self(),
                              lx::Rect(0, top + 50, bounds.width(), bounds.height() - (top + 50)),
                              lx::TableViewCellSeparatorStyle::None);
    table_->set_background_color(lx::Color::gray());
    table_->reload_data();
}

std::shared_ptr<lx::Button> WPickZoneViewController::make_platform_button(size_t index,
                                                                          double y,
                                                                          double width) {
    auto button = lx::View::make<lx::Button>(lx::Rect(13 + index * (width + 10), y, width, 35));
    button->set_title(array_main_[index]);
    button->set_title_color(lx::Color::white());
    button->set_title_font(lx::Font::system(12));
    button->set_background_image(WComFunc::createImageWithColor(kAccent));
    button->set_corner_radius(5);
    button->set_clips_to_bounds(true);
    // Weak, because the button is owned by this controller's view; a strong capture would keep the
    // controller alive through its own subview.
    std::weak_ptr<WPickZoneViewController> weak = self();
    button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
        if (auto picker = weak.lock())
            picker->action_main(sender);
    });
    return button;
}

void WPickZoneViewController::action_main(lx::Control& sender) {
    // Only a button carries a title to read; any other sender is ignored.
    auto* button = dynamic_cast<lx::Button*>(&sender);
    if (!button)
        return;
    main_pre_ = button->current_title();
    // Zone titles are built from main_pre_ each time a row is shown, so a reload is all it takes
    // for every zone to take the new prefix.
    table_->reload_data();
}

void WPickZoneViewController::action_sub(lx::Control& sender) {
    auto* button = dynamic_cast<lx::Button*>(&sender);
    if (!button)
        return;
    // The delegate pops this picker, which may be its last owner.
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->didPickZone_zone(*this, button->current_title());
}

int WPickZoneViewController::number_of_rows_in_section(lx::TableView&, int) {
    // The count depends only on kZoneCount and cnt_per_row_, not on the chosen platform.
    return WTileRows::count(array_sub_.size(), cnt_per_row_);
}

std::shared_ptr<lx::TableViewCell> WPickZoneViewController::make_zone_cell(double width) {
    auto cell = lx::View::make<lx::TableViewCell>(lx::TableViewCellStyle::Default, kCellId);
    cell->set_background_color(lx::Color::gray());
    cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    // Splits the width into cnt_per_row_ equal buttons with 10-point gaps: width 320 and 3 a row
    // give (310 / 3) - 10 ≈ 93.3 points, at x 10, 113.3 and 216.7.
    const double zone_width = (width - 10) / cnt_per_row_ - 10;
    std::weak_ptr<WPickZoneViewController> weak = self();
    for (int j = 0; j < cnt_per_row_; ++j) {
        auto button =
            lx::View::make<lx::Button>(lx::Rect(10 + j * (zone_width + 10), 2, zone_width, 35));
        button->set_border_width(1);
        button->set_border_color(kNoticeBlue);
        button->set_title_font(lx::Font::system(11));
        // The tag is how cell_for_row_at finds button j again in a reused cell.
        button->set_tag(kZoneButtonTag + j);
        button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
            if (auto picker = weak.lock())
                picker->action_sub(sender);
        });
        cell->content_view()->add_subview(button);
    }
    return cell;
}

std::shared_ptr<lx::TableViewCell> WPickZoneViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = table.dequeue_reusable_cell(kCellId);
    // Fresh cells are laid out for the screen width, not the table's width.
    if (!cell)
        cell = make_zone_cell(kWScreenW);
    const auto zones = WTileRows::row(array_sub_, index_path.row, cnt_per_row_);
    for (int j = 0; j < cnt_per_row_; ++j) {
        auto button = std::dynamic_pointer_cast<lx::Button>(
            cell->content_view()->view_with_tag(kZoneButtonTag + j));
        if (!button)
            continue;
        const bool shown = j < static_cast<int>(zones.size());
        // A short row hides its spare buttons; hiding is set both ways because a reused cell may
        // come from a full row or a short one.
        button->set_hidden(!shown);
        if (shown)
            button->set_title(zone_text(main_pre_, zones[j]));
    }
    return cell;
}

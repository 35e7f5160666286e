/*
 * Builds a gallery page from top to bottom: a heading, a button that presents a landscape
 * navigation controller, a second heading and a non-scrolling table of kRowCount rows. The
 * button's action wraps a LandscapePage in a WBaseHorzNavigationController and presents it. That
 * page then reads the orientation, rotation and status-bar answers back from its navigation
 * controller and lists them as labels. The controller is its own table data source, and each
 * layout step returns the next free y.
 */
#include "gallery/WWidgetGalleryViewController.h"

#include <string>
#include <utility>

#include "datascreens/WMainTiyanCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "toolkit/WBaseHorzNavigationController.h"

namespace {

constexpr double kPageMargin = 12;
constexpr double kTrialRowHeight = 44;
const char* const kTiyanCellId = "TiyanCell";

std::string orientation_text(lx::InterfaceOrientation orientation) {
    switch (orientation) {
        case lx::InterfaceOrientation::Portrait:
            return "竖屏";
        case lx::InterfaceOrientation::PortraitUpsideDown:
            return "倒置竖屏";
        case lx::InterfaceOrientation::LandscapeLeft:
            return "向左横屏";
        case lx::InterfaceOrientation::LandscapeRight:
            return "向右横屏";
    }
    return "";
}

// Joins the texts of the orientations whose bits are set in the mask, in the table's fixed order,
// with the separator only between entries; a zero mask gives the empty text.
std::string orientations_text(unsigned mask) {
    const std::pair<unsigned, lx::InterfaceOrientation> all[] = {
        {lx::InterfaceOrientationMaskPortrait, lx::InterfaceOrientation::Portrait},
        {lx::InterfaceOrientationMaskPortraitUpsideDown,
         lx::InterfaceOrientation::PortraitUpsideDown},
        {lx::InterfaceOrientationMaskLandscapeLeft, lx::InterfaceOrientation::LandscapeLeft},
        {lx::InterfaceOrientationMaskLandscapeRight, lx::InterfaceOrientation::LandscapeRight},
    };
    std::string text;
    for (const auto& [bit, orientation] : all) {
        if (mask & bit)
            text += (text.empty() ? "" : "、") + orientation_text(orientation);
    }
    return text;
}

// The landscape navigation's screen: the answers its navigation controller gives.
class LandscapePage : public WBaseViewController {
protected:
    void view_did_load() override {
        WBaseViewController::view_did_load();
        set_need_show_ad(false);
        setupNavBarView("横屏导航");
        setupLeftBtn();
        // The cast yields null when the page sits under any other navigation controller, and the
        // page then shows only its bar.
        auto navigation =
            std::dynamic_pointer_cast<WBaseHorzNavigationController>(navigation_controller());
        if (!navigation)
            return;
        const std::string lines[] = {
            "支持方向：" + orientations_text(navigation->supported_interface_orientations()),
            "展示方向：" +
                orientation_text(navigation->preferred_interface_orientation_for_presentation()),
            std::string("自动旋转：") + (navigation->should_autorotate() ? "是" : "否"),
            std::string("状态栏：") + (navigation->prefers_status_bar_hidden() ? "隐藏" : "显示"),
            "本机不旋转屏幕，这一页仍以竖屏显示。",
        };
        // Labels are 24 points tall on a 30-point pitch below the bar, so the five lines end 144
        // points under the first one's top.
        double y = kNavBarHeight + 16;
        const double width = view()->bounds().width() - 2 * kPageMargin;
        for (const auto& line : lines) {
            auto label = lx::View::make<lx::Label>(lx::Rect(kPageMargin, y, width, 24));
            label->set_font(lx::Font::system(15));
            label->set_text(line);
            view()->add_subview(label);
            y += 30;
        }
    }
};

}  // namespace

void WWidgetGalleryViewController::view_did_load() {
    WBaseViewController::view_did_load();
    set_need_show_ad(false);
    setupNavBarView(kTitle);
    setupLeftBtn();
    const double width = view()->bounds().width();

    double y = add_heading("横屏导航", kNavBarHeight + 10);
    landscape_button_ =
        lx::View::make<lx::Button>(lx::Rect(kPageMargin, y, width - 2 * kPageMargin, 40));
    landscape_button_->set_title("打开横屏导航");
    landscape_button_->set_title_color(lx::Color::white());
    landscape_button_->set_background_color(accent_color());
    landscape_button_->set_corner_radius(6);
    landscape_button_->add_action(lx::ControlEventTouchUpInside,
                                  [this](lx::Control&) { present_landscape(); });
    view()->add_subview(landscape_button_);
    // The button is 40 points tall, so adding 50 leaves a 10-point gap before the next heading.
    y += 50;

    y = add_heading("体验行（轻点选中）", y);
    // The frame is exactly kRowCount rows tall and scrolling is off, so with 3 rows of 44 points
    // the table is 132 points high.
    rows_ = lx::View::make<lx::TableView>(lx::Rect(0, y, width, kRowCount * kTrialRowHeight));
    rows_->set_row_height(kTrialRowHeight);
    rows_->set_scroll_enabled(false);
    // The table holds its data source only weakly, so it does not keep this controller alive;
    // shared_from_this needs the controller to be owned by a shared pointer already when the view
    // loads.
    rows_->set_data_source(std::weak_ptr<lx::TableViewDataSource>(
        std::static_pointer_cast<WWidgetGalleryViewController>(shared_from_this())));
    view()->add_subview(rows_);
}

// Adds a bold heading at y in the bar's colour and answers y + 30, the place for the next view.
double WWidgetGalleryViewController::add_heading(const char* text, double y) {
    auto label = lx::View::make<lx::Label>(
        lx::Rect(kPageMargin, y, view()->bounds().width() - kPageMargin, 24));
    label->set_text(text);
    label->set_font(lx::Font::bold_system(15));
    label->set_text_color(bar_color());
    view()->add_subview(label);
    return y + 30;
}

void WWidgetGalleryViewController::present_landscape() {
    auto page = lx::ViewController::make<LandscapePage>();
    page->set_is_model_vc(true);
    present(std::make_shared<WBaseHorzNavigationController>(page), true);
}

int WWidgetGalleryViewController::number_of_rows_in_section(lx::TableView&, int) {
    return kRowCount;
}

std::shared_ptr<lx::TableViewCell> WWidgetGalleryViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    // A cell left by an earlier row is reused under the shared identifier, and a new one is made
    // only when none is free. The text is set either way, so a reused cell shows its own row,
    // numbered from 1.
    auto cell = table.dequeue_reusable_cell(kTiyanCellId);
    if (!cell)
        cell = lx::View::make<WMainTiyanCell>(kTiyanCellId);
    cell->text_label()->set_text("体验行 " + std::to_string(index_path.row + 1));
    return cell;
}

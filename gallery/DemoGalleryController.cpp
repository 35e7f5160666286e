/*
 * Shows the gallery's main screen, a table whose header holds a heading, an introduction, five
 * drawn badges, buttons for an alert, an action sheet and a web page, and a status line. Below the
 * header come ten fixed hero rows and, only when pages were registered through add_page, a second
 * section listing them. The controller serves as its own table data source and delegate and as the
 * alert's and sheet's delegate, passed as weak pointers to itself, so it must already be held by a
 * shared pointer when view_did_load or the show methods run. Alert and sheet choices come back
 * through the clicked-button callbacks and land in the status label; a selected row pushes a new
 * page, so the controller must sit in a navigation controller.
 */
#include "gallery/DemoGalleryController.h"

#include "gallery/DemoDetailController.h"
#include "gallery/DemoWebController.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace lx {

namespace {

// Side margin of the header's contents; the inner width used for every header row is the view
// width less two of these.
constexpr double kMargin = 16;
constexpr double kAvatar = 56;
// Fill colour of every header button.
constexpr Color kTint = Color::rgb255(0, 122, 255);

// A round badge with one character on it, drawn at the device's scale.
ImageRef make_avatar(const std::string& character, Color color, double size) {
    ImageSurface surface({size, size}, Device::current().scale());
    Painter& painter = surface.painter();
    painter.fill_ellipse({0, 0, size, size}, color);
    Font font = Font::bold_system(size * 0.45);
    // Centres one line vertically: top is half the height left over after the font's line height,
    // and the text box starts there; the font is 45 percent of the side, so 25.2 for a 56-point
    // badge.
    double top = (size - font.line_height()) / 2;
    painter.draw_text(character, {0, top, size, size - top}, font, Color::white(),
                      TextAlignment::Center);
    return surface.image();
}

std::shared_ptr<Button> make_button(const std::string& title, Rect frame) {
    auto button = View::make<Button>(frame);
    button->set_title(title);
    button->set_title_color(Color::white());
    button->set_title_font(Font::bold_system(16));
    button->set_background_color(kTint);
    // A translucent solid image shown only while the button is pressed; clipping to bounds keeps
    // it inside the 8-point rounded corners.
    button->set_background_image(Image::solid(Color::white(0, 0.25)), ControlStateHighlighted);
    button->set_corner_radius(8);
    button->set_clips_to_bounds(true);
    return button;
}

}  // namespace

// Ten fixed heroes with name, role and badge colour; every name here begins with a three-byte
// UTF-8 character, which cell_for_row_at relies on.
DemoGalleryController::DemoGalleryController()
    : rows_{
          {"亚瑟", "战士", Color::rgb255(214, 69, 65)},
          {"妲己", "法师", Color::rgb255(155, 89, 182)},
          {"后羿", "射手", Color::rgb255(230, 126, 34)},
          {"李白", "刺客", Color::rgb255(44, 62, 80)},
          {"庄周", "辅助", Color::rgb255(26, 188, 156)},
          {"程咬金", "坦克", Color::rgb255(127, 140, 141)},
          {"孙尚香", "射手", Color::rgb255(231, 76, 60)},
          {"诸葛亮", "法师", Color::rgb255(52, 152, 219)},
          {"韩信", "刺客", Color::rgb255(39, 174, 96)},
          {"蔡文姬", "辅助", Color::rgb255(241, 196, 15)},
      } {
    set_title("控件画廊");
}

void DemoGalleryController::view_did_load() {
    view()->set_background_color(Color::white());
    Rect bounds = view()->bounds();
    table_ = View::make<TableView>(bounds);
    // Flexible width and height keep the table filling the controller's view when that view is
    // resized.
    table_->set_autoresizing_mask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table_->set_row_height(60);
    table_->set_table_header_view(make_header(bounds.width()));
    // shared_from_this needs the controller already owned by a shared pointer; the table gets weak
    // references only, so it does not keep alive the controller that owns it.
    auto self = std::static_pointer_cast<DemoGalleryController>(shared_from_this());
    table_->set_data_source(std::weak_ptr<TableViewDataSource>(self));
    table_->set_delegate(std::weak_ptr<TableViewDelegate>(self));
    view()->add_subview(table_);
}

std::shared_ptr<View> DemoGalleryController::make_header(double width) {
    // The header starts with zero height; y tracks the top of the next row and becomes the final
    // height.
    auto header = View::make(Rect(0, 0, width, 0));
    double inner = width - 2 * kMargin;
    double y = 14;

    auto heading = View::make<Label>(Rect(kMargin, y, inner, 28));
    heading->set_font(Font::bold_system(22));
    heading->set_text("灵犀控件画廊");
    header->add_subview(heading);
    y += 36;

    // Zero height at first: size_to_fit grows the label to its wrapped text, and the next row
    // starts below however many lines it took.
    auto intro = View::make<Label>(Rect(kMargin, y, inner, 0));
    intro->set_font(Font::system(14));
    intro->set_text_color(Color::dark_gray());
    intro->set_number_of_lines(0);
    intro->set_text(
        "这里展示平台层的标签、图片、按钮、表格、导航、提示框和操作表。"
        "文字用思源黑体绘制，长句会自动换行。");
    intro->size_to_fit();
    header->add_subview(intro);
    y += intro->frame().height() + 14;

    const char* characters[] = {"坦", "法", "射", "刺", "辅"};
    const Color colors[] = {Color::rgb255(127, 140, 141), Color::rgb255(155, 89, 182),
                            Color::rgb255(230, 126, 34), Color::rgb255(44, 62, 80),
                            Color::rgb255(26, 188, 156)};
    // Five badges across the inner width with four equal gaps; at a width of 375 the inner width
    // is 343 and each gap is (343 - 280) / 4 = 15.75.
    double gap = (inner - 5 * kAvatar) / 4;
    for (int i = 0; i < 5; ++i) {
        auto image = View::make<ImageView>(Rect(kMargin + i * (kAvatar + gap), y, kAvatar, kAvatar),
                                           make_avatar(characters[i], colors[i], kAvatar));
        header->add_subview(image);
    }
    y += kAvatar + 16;

    // The alert and sheet buttons share a row with a 12-point gap; the web button below takes the
    // whole inner width.
    double half = (inner - 12) / 2;
    auto alert = make_button("提示框", Rect(kMargin, y, half, 40));
    alert->add_action(ControlEventTouchUpInside, [this](Control&) { show_alert(); });
    header->add_subview(alert);
    auto sheet = make_button("操作表", Rect(kMargin + half + 12, y, half, 40));
    sheet->add_action(ControlEventTouchUpInside, [this](Control&) { show_action_sheet(); });
    header->add_subview(sheet);
    y += 40 + 10;
    auto web = make_button("网页", Rect(kMargin, y, inner, 40));
    web->add_action(ControlEventTouchUpInside, [this](Control&) {
        navigation_controller()->push(ViewController::make<DemoWebController>(), true);
    });
    header->add_subview(web);
    y += 40 + 10;

    // Kept in status_ so set_status can replace its text when a choice comes back.
    status_ = View::make<Label>(Rect(kMargin, y, inner, 22));
    status_->set_font(Font::system(13));
    status_->set_text_color(Color::gray());
    status_->set_text("轻点按钮试试，或选择下面的英雄。");
    header->add_subview(status_);
    y += 22 + 10;

    // The frame is set last, once y has reached the bottom of the status row.
    header->set_frame({0, 0, width, y});
    return header;
}

void DemoGalleryController::set_status(const std::string& text) {
    status_->set_text(text);
}

// Alert and action sheet

void DemoGalleryController::show_alert() {
    auto self = std::static_pointer_cast<DemoGalleryController>(shared_from_this());
    // One cancel button and one other; the chosen index comes back in
    // alert_view_clicked_button_at_index.
    auto alert = View::make<AlertView>("提示", "要把这条内容标记为公告吗？",
                                       std::weak_ptr<AlertViewDelegate>(self), "否",
                                       std::vector<std::string>{"是"});
    alert->show();
}

void DemoGalleryController::show_action_sheet() {
    auto self = std::static_pointer_cast<DemoGalleryController>(shared_from_this());
    // Shown inside this controller's view, with a cancel button and three others.
    auto sheet = View::make<ActionSheet>("请选择操作", std::weak_ptr<ActionSheetDelegate>(self),
                                         "取消", "删除", std::vector<std::string>{"收藏", "分享"});
    sheet->show_in_view(view());
}

void DemoGalleryController::alert_view_clicked_button_at_index(AlertView& alert, int index) {
    // The index is turned back into its title by the alert itself, so the status names the button
    // exactly as shown.
    set_status("提示框：你选择了「" + alert.button_title_at_index(index) + "」");
}

void DemoGalleryController::action_sheet_clicked_button_at_index(ActionSheet& sheet, int index) {
    set_status("操作表：你选择了「" + sheet.button_title_at_index(index) + "」");
}

// Table

std::vector<DemoGalleryController::Page>& DemoGalleryController::pages() {
    // Created on first call and never destroyed, so add_page works whenever it is called and the
    // list outlives any static destructors.
    static auto* pages = new std::vector<Page>();
    return *pages;
}

void DemoGalleryController::add_page(std::string title, PageMaker make) {
    pages().push_back({std::move(title), std::move(make)});
}

int DemoGalleryController::number_of_sections(TableView&) {
    // The second section exists only while at least one page is registered.
    return pages().empty() ? 1 : 2;
}

int DemoGalleryController::number_of_rows_in_section(TableView&, int section) {
    // Section 0 counts the fixed heroes, any other section the registered pages.
    return static_cast<int>(section == 0 ? rows_.size() : pages().size());
}

std::optional<std::string> DemoGalleryController::title_for_header_in_section(TableView&,
                                                                              int section) {
    return section == 0 ? "英雄（表格与导航）" : "应用页面";
}

std::shared_ptr<TableViewCell> DemoGalleryController::cell_for_row_at(TableView& table,
                                                                      const IndexPath& index_path) {
    // Hero and page cells are reused under different identifiers because they use different cell
    // styles.
    static const std::string kIdentifier = "hero";
    // at() throws for a row past the end of the page list rather than reading beyond it.
    if (index_path.section == 1)
        return page_cell(table, pages().at(static_cast<size_t>(index_path.row)).title);
    auto cell = table.dequeue_reusable_cell(kIdentifier);
    if (!cell) {
        cell = View::make<TableViewCell>(TableViewCellStyle::Subtitle, kIdentifier);
        cell->set_accessory_type(TableViewCellAccessoryType::DisclosureIndicator);
    }
    const Row& row = rows_[static_cast<size_t>(index_path.row)];
    cell->text_label()->set_text(row.name);
    cell->detail_text_label()->set_text(row.role);
    // The first character: three bytes of UTF-8 for every name here.
    cell->image_view()->set_image(make_avatar(row.name.substr(0, 3), row.color, 44));
    return cell;
}

std::shared_ptr<TableViewCell> DemoGalleryController::page_cell(TableView& table,
                                                                const std::string& title) {
    static const std::string kIdentifier = "page";
    auto cell = table.dequeue_reusable_cell(kIdentifier);
    if (!cell) {
        cell = View::make<TableViewCell>(TableViewCellStyle::Default, kIdentifier);
        cell->set_accessory_type(TableViewCellAccessoryType::DisclosureIndicator);
    }
    cell->text_label()->set_text(title);
    return cell;
}

void DemoGalleryController::did_select_row_at(TableView& table, const IndexPath& index_path) {
    // The row is deselected with animation before anything is pushed.
    table.deselect_row_at(index_path, true);
    if (index_path.section == 1) {
        // The maker is called on each selection, so every push gets a fresh controller.
        navigation_controller()->push(pages().at(static_cast<size_t>(index_path.row)).make(), true);
        return;
    }
    const Row& row = rows_[static_cast<size_t>(index_path.row)];
    // The detail page gets copies of the row's name, role and colour.
    navigation_controller()->push(
        ViewController::make<DemoDetailController>(row.name, row.role, row.color), true);
}

}  // namespace lx

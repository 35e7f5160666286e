#include "datascreens/WMainItemCell.h"

#include <utility>

#include "app/data/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

const lx::Color kPurple = lx::Color::rgb(0.6, 0.19608, 0.8);
const lx::Color kRoyalBlue = lx::Color::rgb(0.2549, 0.41176, 0.88235);
const lx::Color kForestGreen = lx::Color::rgb(0.13333, 0.5451, 0.13333);

std::shared_ptr<lx::Label> make_tile_label(const lx::Rect& frame, lx::Color color, int tag) {
    auto label = lx::View::make<lx::Label>(frame);
    label->set_background_color(lx::Color::clear());
    label->set_text_color(color);
    label->set_text_alignment(lx::TextAlignment::Center);
    label->set_font(lx::Font::bold_system(12));
    label->set_number_of_lines(2);
    label->set_tag(tag);
    return label;
}

}  // namespace

WMainItemCell::WMainItemCell(std::string reuse_identifier)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, std::move(reuse_identifier)),
      cnt_per_row_(tiles_per_row()) {
    set_selection_style(lx::TableViewCellSelectionStyle::None);
}

int WMainItemCell::tiles_per_row() {
    return lx::Device::current().idiom() == lx::UserInterfaceIdiom::Pad ? 6 : 4;
}

lx::Color WMainItemCell::price_color(const std::string& level) {
    if (level == "中级")
        return kRoyalBlue;
    if (level == "初级")
        return kForestGreen;
    return kPurple;
}

void WMainItemCell::init_cell(double row_width) {
    const int n = cnt_per_row_;
    const double s = (row_width - 10.0 * n) / n;
    std::weak_ptr<lx::View> weak_self = weak_from_this();
    for (int i = 0; i < n; ++i) {
        const double x = 5 + i * (s + 10);

        auto icon = lx::View::make<lx::ImageView>(lx::Rect(x, 10, s, s));
        icon->set_clips_to_bounds(true);
        icon->set_corner_radius(s / 2);
        icon->set_tag(kIconTag + i);
        content_view()->add_subview(icon);

        content_view()->add_subview(
            make_tile_label(lx::Rect(x, s + 15, s, 13), lx::Color::black(), kNameTag + i));
        content_view()->add_subview(
            make_tile_label(lx::Rect(x, s + 30, s, 12), kPurple, kPriceTag + i));

        // Added last, so it lies over the tile and takes its taps.
        auto button = lx::View::make<lx::Button>(lx::Rect(x, 0, s, s + 50));
        button->set_tag(kButtonTag + i);
        button->add_action(lx::ControlEventTouchUpInside, [weak_self](lx::Control& sender) {
            if (auto self = weak_self.lock())
                static_cast<WMainItemCell&>(*self).actionClick(sender);
        });
        content_view()->add_subview(button);
    }
}

void WMainItemCell::setArray_items(WItemDataMng::RecordList items) {
    if (items.size() > static_cast<size_t>(cnt_per_row_))
        items.resize(cnt_per_row_);
    array_items_ = std::move(items);
}

void WMainItemCell::draw_cell() {
    for (int i = 0; i < cnt_per_row_; ++i) {
        const bool shown = i < static_cast<int>(array_items_.size()) && array_items_[i];
        hide_by_idx_hiden(i, !shown);
        if (shown)
            draw_tile(i, *array_items_[i]);
    }
}

void WMainItemCell::draw_tile(int index, const nlohmann::json& item) {
    if (auto icon = std::dynamic_pointer_cast<lx::ImageView>(view_with_tag(kIconTag + index)))
        icon->set_image(WImageMgr::item_image(lx::Record::string(item, "key").value_or("")));
    if (auto name = std::dynamic_pointer_cast<lx::Label>(view_with_tag(kNameTag + index)))
        name->set_text(lx::Record::string(item, "name").value_or(""));
    if (auto price = std::dynamic_pointer_cast<lx::Label>(view_with_tag(kPriceTag + index))) {
        price->set_text(lx::Record::string(item, "price").value_or(""));
        // Every drawing sets the colour, so a reused tile never keeps the last item's tier.
        price->set_text_color(price_color(lx::Record::string(item, "level").value_or("")));
    }
}

void WMainItemCell::hide_by_idx_hiden(int index, bool hidden) {
    for (int tag : {kButtonTag, kIconTag, kNameTag, kPriceTag}) {
        if (auto view = view_with_tag(tag + index))
            view->set_hidden(hidden);
    }
}

void WMainItemCell::actionClick(lx::Control& button) {
    const int index = button.tag() - kButtonTag;
    if (button.tag() < kButtonTag || index >= static_cast<int>(array_items_.size()))
        return;
    if (auto delegate = delegate_.lock())
        delegate->click_item_item_cell(array_items_[index], *this);
}

#include "community/users/KXComCommonTopicTableViewCell.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunityTopic.h"

namespace {

constexpr double kLineLeft = 65;
constexpr double kLineHeight = 0.3;

}  // namespace

KXComCommonTopicTableViewCell::KXComCommonTopicTableViewCell(lx::Size cell_size)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, reuseIdentifier) {
    const double w = cell_size.width;
    const double h = cell_size.height;
    set_selection_style(lx::TableViewCellSelectionStyle::None);

    icon_ = lx::View::make<CommunityRemoteImageView>(lx::Rect(10, 10, h - 20, h - 20));
    icon_->set_corner_radius(6);
    icon_->set_clips_to_bounds(true);
    content_view()->add_subview(icon_);

    name_label_ = lx::View::make<lx::Label>(lx::Rect(h, 16, w - h - 105, 15));
    name_label_->set_font(KXComResources::font(15));
    name_label_->set_text_color(KXComTools::colorWithHexString("#178DE7"));
    // A long name keeps both of its number signs.
    name_label_->set_line_break_mode(lx::LineBreakMode::TruncateMiddle);
    content_view()->add_subview(name_label_);

    detail_label_ = lx::View::make<lx::Label>(lx::Rect(h, 40, w - h - 105, 12));
    detail_label_->set_font(KXComResources::font(12));
    detail_label_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    content_view()->add_subview(detail_label_);

    button_ = lx::View::make<lx::Button>(lx::Rect(w - 90, h / 2 - 15, 75, 30));
    button_->set_title_font(KXComResources::font(16));
    button_->add_action(lx::ControlEventTouchUpInside,
                        [this](lx::Control&) { didClickAtButton(); });
    content_view()->add_subview(button_);
}

void KXComCommonTopicTableViewCell::didClickAtButton() {
    if (clickOnButton)
        clickOnButton(*this);
}

void KXComCommonTopicTableViewCell::reloadWithTopic(const CommunityTopic& topic) {
    reloadWithIconUrl_topicName_topicDetail(topic.icon_url, "#" + topic.name + "#",
                                            topic.descriptor);
    if (topic.is_focused) {
        button_->set_title(KXComResources::string("kx_com_hasFocused", "取消关注"));
        button_->set_background_image(KXComResources::image("kx_forum_focuse_nomal"));
        button_->set_title_color(KXComTools::colorWithHexString("#CACACA"));
    } else {
        button_->set_title(KXComResources::string("kx_com_addFocused", "关注"));
        button_->set_background_image(KXComResources::image("kx_forum_focuse_highlight"));
        button_->set_title_color(KXComTools::colorWithHexString("#FF9D0F"));
    }
}

void KXComCommonTopicTableViewCell::reloadWithIconUrl_topicName_topicDetail(
    const std::string& iconUrl,
    const std::string& topicName,
    const std::string& topicDetail) {
    name_label_->set_text(topicName);
    detail_label_->set_text(topicDetail);
    icon_->setPlaceholderImage(KXComResources::image("kx_forum_topic_list"));
    icon_->setImageURL(iconUrl);
}

void KXComCommonTopicTableViewCell::draw(lx::Painter& painter) {
    const auto size = bounds().size;
    painter.fill_rect(lx::Rect(0, 0, size.width, size.height), lx::Color::white());
    painter.fill_rect(
        lx::Rect(kLineLeft, size.height - kLineHeight, size.width - kLineLeft, kLineHeight),
        KXComTools::colorWithHexString("#EEEFF3"));
}

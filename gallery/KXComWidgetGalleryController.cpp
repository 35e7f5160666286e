/*
 * Builds a scrolling showcase of the community widgets, each group under a grey heading.
 * view_did_load calls the add_ methods in a fixed order. Each takes the y where its group starts
 * and returns the y where the next one begins, so the groups stack without overlapping. Buttons
 * trigger toasts and tips, the topic row and menu react to taps, and several widgets are set to
 * fixed states. Closures that touch the page or its views hold them weakly, and the page keeps the
 * strip's delegate alive.
 */
#include "gallery/KXComWidgetGalleryController.h"

#include <functional>
#include <iterator>
#include <utility>

#include "community/editors/KXComSelectTopicView.h"
#include "community/foundation/KXComActionPickerAddView.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComGridTableViewCell.h"
#include "community/foundation/KXComGridTableViewCellOne.h"
#include "community/foundation/KXComHorizonCollectionCell.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComHorizonMenuView.h"
#include "community/foundation/KXComLoadStatusView.h"
#include "community/foundation/KXComMenuItem.h"
#include "community/foundation/KXComPageControlView.h"
#include "community/foundation/KXComPageNumberView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComSearchBar.h"
#include "community/foundation/KXComSegmentedControl.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComStatusView.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComMenuControlView.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "services/community/CommunityService.h"

namespace {

// Left margin of the page, and the gap between buttons in a row.
constexpr double kWidgetMargin = 12;

// A grid item: a rounded tile in the item's colour with its name.
class GalleryTile : public KXComGridTableViewCellOne {
public:
    explicit GalleryTile(lx::Rect frame) : KXComGridTableViewCellOne(frame) {
        label_ = lx::View::make<lx::Label>(bounds());
        label_->set_text_alignment(lx::TextAlignment::Center);
        label_->set_text_color(lx::Color::white());
        label_->set_font(KXComResources::font(14));
        add_subview(label_);
    }
    // The item's data must be a std::string; std::any_cast throws bad_any_cast for any other type.
    // The label is set before the base class takes the data.
    void setWithData(std::any data) override {
        label_->set_text(std::any_cast<std::string>(data));
        KXComGridTableViewCellOne::setWithData(std::move(data));
    }
    // Draws only the rounded blue tile; the name comes from the label subview.
    void draw(lx::Painter& painter) override {
        painter.fill_rounded_rect(bounds(), 8, KXComTools::colorWithHexString("#4A90E2"));
    }

private:
    std::shared_ptr<lx::Label> label_;
};

// Shared look of the page's buttons: white 14-point titles on the page's blue, with 6-point
// rounded corners.
std::shared_ptr<lx::Button> gallery_button(const std::string& title, lx::Rect frame) {
    auto button = lx::View::make<lx::Button>(frame);
    button->set_title(title);
    button->set_title_font(KXComResources::font(14));
    button->set_title_color(lx::Color::white());
    button->set_background_color(KXComTools::colorWithHexString("#4A90E2"));
    button->set_corner_radius(6);
    return button;
}

}  // namespace

KXComWidgetGalleryController::KXComWidgetGalleryController() {
    set_title("社区控件");
}

void KXComWidgetGalleryController::view_did_load() {
    KXComViewController::view_did_load();
    KXComAddition::setForumUITitle(*this, title());
    scroll_ = lx::View::make<lx::ScrollView>(view()->bounds());
    scroll_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    view()->add_subview(scroll_);
    double y = 10;
    y = add_toasts(y);
    y = add_account_toasts(y);
    y = add_status_views(y);
    y = add_page_controls(y);
    y = add_menus(y);
    y = add_topic_rows(y);
    y = add_menu_control(y);
    y = add_strip(y);
    y = add_controls(y);
    y = add_grid(y);
    y = add_texts(y);
    // The content height is the last returned y plus a 20-point bottom margin.
    scroll_->set_content_size({view()->bounds().width(), y + 20});
}

double KXComWidgetGalleryController::add_heading(const std::string& text, double y) {
    // The heading starts at the margin and is as wide as the whole view.
    auto label =
        lx::View::make<lx::Label>(lx::Rect(kWidgetMargin, y, view()->bounds().width(), 24));
    label->set_text(text);
    label->set_font(lx::Font::bold_system(15));
    label->set_text_color(KXComTools::colorWithHexString("#666666"));
    scroll_->add_subview(label);
    // Advances past the 24-point label plus a 4-point gap.
    return y + 28;
}

double KXComWidgetGalleryController::add_toasts(double y) {
    y = add_heading("提示与顶部提示条", y);
    // Three equal buttons share the width with four margins. On a 375-point view each is (375 −
    // 48) / 3 = 109 points wide.
    const double w = (view()->bounds().width() - 4 * kWidgetMargin) / 3;
    auto network = gallery_button("网络错误", lx::Rect(kWidgetMargin, y, w, 34));
    network->add_action(lx::ControlEventTouchUpInside, [](lx::Control&) {
        KXComShowToast::showFetchResultTipWithError(
            lx::Error{CommunityService::urlErrorDomain, -1004, "offline"});
    });
    auto spam = gallery_button("重复举报", lx::Rect(2 * kWidgetMargin + w, y, w, 34));
    spam->add_action(lx::ControlEventTouchUpInside, [](lx::Control&) {
        KXComShowToast::spamUser(lx::Error{CommunityService::errorDomain, 40002, "spammer"});
    });
    auto tip = gallery_button("数据已更新", lx::Rect(3 * kWidgetMargin + 2 * w, y, w, 34));
    // The tip needs the page to show on, so the closure holds it weakly and does nothing once the
    // page is gone.
    std::weak_ptr<lx::ViewController> weak = shared_from_this();
    tip->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto self = weak.lock())
            KXComAddition::showTipLableFromTopWithTitle(*self, "数据已更新");
    });
    for (const auto& button : {network, spam, tip})
        scroll_->add_subview(button);
    // A row of 34-point buttons plus a 10-point gap.
    return y + 44;
}

double KXComWidgetGalleryController::add_account_toasts(double y) {
    y = add_heading("关注与账号提示", y);
    // Label and action pairs. The array order is the grid order, filled left to right, three per
    // row.
    const std::pair<const char*, std::function<void()>> toasts[] = {
        {"未装微信", [] { KXComShowToast::showNotInstall(); }},
        {"关注用户", [] { KXComShowToast::focuseUserSuccess_focused(std::nullopt, true); }},
        {"取关话题", [] { KXComShowToast::focusTopicFail_focused(std::nullopt, false); }},
        {"账号不存在", [] { KXComShowToast::accountEmailNotExist(); }},
        {"账号已占用", [] { KXComShowToast::accountEmailDuplicated(); }},
        {"密码错误", [] { KXComShowToast::accountPasswordWrong(); }},
        {"昵称为空", [] { KXComShowToast::accountNicknameEmpty(); }},
        {"昵称已存在", [] { KXComShowToast::accountNicknameDuplicated(); }},
        {"资料已保存", [] { KXComShowToast::accountModifyProfileSuccess(); }},
    };
    const double w = (view()->bounds().width() - 4 * kWidgetMargin) / 3;
    for (size_t i = 0; i < std::size(toasts); ++i) {
        // Item i sits in column i % 3 and row i / 3. For example, item 4 lands in column 1, row 1,
        // at x = 12 + (w + 12) and y + 44.
        const double x = kWidgetMargin + static_cast<double>(i % 3) * (w + kWidgetMargin);
        auto button = gallery_button(toasts[i].first,
                                     lx::Rect(x, y + static_cast<double>(i / 3) * 44, w, 34));
        button->add_action(lx::ControlEventTouchUpInside,
                           [show = toasts[i].second](lx::Control&) { show(); });
        scroll_->add_subview(button);
    }
    // The returned height covers three 44-point rows, which the nine entries fill exactly.
    return y + 3 * 44;
}

double KXComWidgetGalleryController::add_status_views(double y) {
    const double width = view()->bounds().width();
    y = add_heading("列表底部状态（0 到 4）", y);
    // One footer for each load status from 0 to 4. Only status 3 is set as having no next page.
    for (int state = 0; state <= 4; ++state) {
        auto footer = lx::View::make<KXComStatusView>(lx::Rect(0, y, width, 40));
        footer->setHaveNextPage(state != 3);
        footer->setLoadStatus(state);
        footer->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
        scroll_->add_subview(footer);
        y += 42;
    }
    // The extra 4 points separate this heading from the last footer.
    y = add_heading("刷新条：头部与底部", y + 4);
    // The header bar is shown in status 0 and in status 3, followed by a footer bar (setIsPull
    // false) in status 1 with a next page.
    auto head = lx::View::make<KXComLoadStatusView>(lx::Rect(0, y, width, 60));
    head->setLoadStatus(0);
    scroll_->add_subview(head);
    y += 62;
    auto done = lx::View::make<KXComLoadStatusView>(lx::Rect(0, y, width, 60));
    done->setLoadStatus(3);
    scroll_->add_subview(done);
    y += 62;
    auto foot = lx::View::make<KXComLoadStatusView>(lx::Rect(0, y, width, 50));
    foot->setIsPull(false);
    foot->setHaveNextPage(true);
    foot->setLoadStatus(1);
    scroll_->add_subview(foot);
    return y + 58;
}

double KXComWidgetGalleryController::add_page_controls(double y) {
    const double width = view()->bounds().width() - 2 * kWidgetMargin;
    y = add_heading("分页控件：圆点与图片", y);
    // The dots on the left half, the picture items on the right: only the current item shows
    // its picture, and a tap moves it.
    const double half = width / 2;
    // The dots take the left half, less an 8-point gap, and sit 9 points down to centre them
    // beside the 30-point picture items.
    auto dots = KXComPageControlView::initWithFrame_totalPages_currentPage(
        lx::Rect(kWidgetMargin, y + 9, half - 8, 12), 5, 1);
    scroll_->add_subview(dots);
    std::vector<lx::ImageRef> pictures;
    for (const char* name : {"kx_forum_user_album", "kx_forum_user_topic", "kx_forum_user_score"})
        pictures.push_back(KXComResources::image(name));
    auto picture_items = KXComPageControlView::initWithFrame_itemImages_currentPage(
        lx::Rect(kWidgetMargin + half, y, half, 30), pictures, 0);
    // Centres each item's picture in its view instead of scaling it.
    for (const auto& item : picture_items->pageNumArray())
        item->itemImageView()->set_content_mode(lx::ContentMode::Center);
    picture_items->setDidSelectedAtIndexBlock([](int) {});
    scroll_->add_subview(picture_items);
    y += 40;
    auto titles = KXComPageControlView::initWithFrame_itemTitles_currentPage(
        lx::Rect(kWidgetMargin, y, width, 40), {"动态", "话题", "相册"}, 0);
    // Marks the item at index 1 with a notice.
    titles->setIndexesOfNotices({1});
    titles->setDidSelectedAtIndexBlock([](int) {});
    scroll_->add_subview(titles);
    return y + 52;
}

double KXComWidgetGalleryController::add_menus(double y) {
    const double width = view()->bounds().width();
    y = add_heading("横向菜单与添加图块", y);
    auto bar = lx::View::make<KXComHorizonMenuView>(lx::Rect(0, y, width, 45));
    bar->bottomLine()->set_background_color(KXComTools::colorWithHexString("#cccccc"));
    bar->setScrollIndicatorWidth(2);
    bar->scrollIndicatorView()->set_background_color(KXComTools::colorWithHexString("#4A90E2"));
    bar->isHighLightWhenDidSelected = true;
    std::vector<std::shared_ptr<KXComMenuItem>> items;
    for (const char* title : {"话题", "相机", "相册", "好友", "表情"}) {
        auto item =
            KXComMenuItem::itemWithTitle_imageName_highLightType_itemViewType(title, "", 0, 6);
        item->highTextColor = KXComTools::colorWithHexString("#4A90E2");
        items.push_back(item);
    }
    // Lays the five items out at 50 by 30 points each.
    bar->reloadWithMenuItems_itemSize(items, {50, 30});
    scroll_->add_subview(bar);
    y += 55;
    // Two add tiles 80 points apart; only the second has a dashed border.
    for (int i = 0; i < 2; ++i) {
        auto tile =
            lx::View::make<KXComActionPickerAddView>(lx::Rect(kWidgetMargin + i * 80, y, 66, 66));
        tile->setIsDashWithBorder(i == 1);
        scroll_->add_subview(tile);
    }
    return y + 76;
}

double KXComWidgetGalleryController::add_topic_rows(double y) {
    const double width = view()->bounds().width();
    y = add_heading("话题行（轻点选择；下行变暗）", y);
    auto pick = lx::View::make<KXComSelectTopicView>(lx::Rect(0, y, width, 45));
    pick->relayoutChildControlsWithTopic(std::nullopt);
    // The row is captured weakly because the row owns this closure; a strong capture would keep
    // the row alive through itself.
    std::weak_ptr<KXComSelectTopicView> weak_pick = pick;
    // Each tap picks the topic or puts the prompt back.
    pick->topicBlock = [weak_pick, named = false]() mutable {
        auto row = weak_pick.lock();
        if (!row)
            return;
        named = !named;
        row->relayoutChildControlsWithTopic(named ? std::optional<std::string>("王者荣耀")
                                                  : std::nullopt);
    };
    scroll_->add_subview(pick);
    y += 46;
    auto fixed = lx::View::make<KXComSelectTopicView>(lx::Rect(0, y, width, 45));
    // The lower row is dimmed, shows a fixed topic and gets no topicBlock.
    fixed->isDimmed = true;
    fixed->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    fixed->relayoutChildControlsWithTopic("英雄攻略");
    scroll_->add_subview(fixed);
    return y + 55;
}

double KXComWidgetGalleryController::add_menu_control(double y) {
    const double width = view()->bounds().width();
    y = add_heading("双项菜单", y);
    auto menu = lx::View::make<KXComMenuControlView>(lx::Rect(0, y, width, 44));
    scroll_->add_subview(menu);
    y += 48;
    auto chosen =
        lx::View::make<lx::Label>(lx::Rect(kWidgetMargin, y, width - 2 * kWidgetMargin, 20));
    chosen->set_font(KXComResources::font(14));
    chosen->set_text("已选：我的评论");
    std::weak_ptr<lx::Label> weak_chosen = chosen;
    // The label is captured weakly. Index 0 shows one choice; any other index shows the other.
    menu->SelectedIndex = [weak_chosen](int index) {
        if (auto label = weak_chosen.lock())
            label->set_text(index == 0 ? "已选：我的评论" : "已选：评论我的");
    };
    scroll_->add_subview(chosen);
    return y + 30;
}

double KXComWidgetGalleryController::add_strip(double y) {
    y = add_heading("标签条", y);
    auto strip = KXComHorizonCollectionView::initWithFrame_itemCount(
        lx::Rect(0, y, view()->bounds().width(), 40), 3);
    strip->topLine()->set_background_color(KXComTools::colorWithHexString("#e5e5e5"));
    strip->setIndicatorLineHeight(2);
    strip->scrollIndicatorView()->set_background_color(KXComTools::colorWithHexString("#008BEA"));
    strip->titleHightColor = KXComTools::colorWithHexString("#008BEA");
    auto delegate = std::make_shared<KXComHorizonCollectionViewDelegate>();
    delegate->horizonCollectionView_titleForIndexPath = [](auto&, const lx::IndexPath& path) {
        // Titles are chosen by row. Row 2 has countTextFromNumber(12345) appended; rows 0 and 1
        // are used as they are.
        const char* titles[] = {"转发 3", "赞 128", "评论 "};
        return std::string(titles[path.row]) + (path.row == 2 ? countTextFromNumber(12345) : "");
    };
    delegate->horizonCollectionView_reloadCell_atIndexPath = [](auto&, auto& cell, auto&) {
        // Every cell's label is set to grey each time the cell is reloaded.
        cell.label()->set_text_color(KXComTools::colorWithHexString("#999999"));
    };
    delegate->horizonCollectionView_didSelectedColumn = [](auto&, int) {};
    strip->cellDelegate = delegate;
    // The strip holds its delegate weakly; the page keeps it.
    strip_delegate_ = delegate;
    strip->startIndex(2);
    // The strip stretches with its superview; a fixed holder keeps it off the page's resizing.
    auto holder = lx::View::make<lx::View>(strip->frame());
    // Inside the holder, the strip sits at the holder's origin with the same size.
    strip->set_frame(holder->bounds());
    holder->add_subview(strip);
    scroll_->add_subview(holder);
    return y + 50;
}

double KXComWidgetGalleryController::add_controls(double y) {
    const double width = view()->bounds().width();
    y = add_heading("分段控件与搜索栏", y);
    auto segments = lx::View::make<KXComSegmentedControl>(
        std::vector<std::string>{"最新", "最热", "精华"},
        lx::Rect(kWidgetMargin, y, width - 2 * kWidgetMargin, 30));
    segments->set_tint_color(KXComTools::colorWithHexString("#4A90E2"));
    segments->setfont_titleColor_selectedColor(
        KXComResources::font(14), KXComTools::colorWithHexString("#4A90E2"), lx::Color::white());
    scroll_->add_subview(segments);
    y += 40;
    // A plain view with the same frame gives the search bar the page's grey background.
    auto backdrop = lx::View::make<lx::View>(lx::Rect(0, y, width, 44));
    backdrop->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    scroll_->add_subview(backdrop);
    auto search = lx::View::make<KXComSearchBar>(lx::Rect(0, y, width, 44));
    search->set_placeholder("搜索话题");
    scroll_->add_subview(search);
    return y + 54;
}

double KXComWidgetGalleryController::add_grid(double y) {
    const double width = view()->bounds().width();
    y = add_heading("网格行（四个，之后两个）", y);
    // Two grid rows. The first shows four names. The second is loaded with four and then reloaded
    // with two, so it shows a reload from four items to two.
    for (auto count : {4, 2}) {
        auto row = lx::View::make<KXComGridTableViewCell>();
        row->set_frame({0, y, width, 70});
        // GalleryTile is registered as the row's item view, made from each item's frame.
        row->registerCellClasser_CellOneViewClasser(
            {4, 70}, {{70, 56}, [](lx::Rect frame) { return lx::View::make<GalleryTile>(frame); }});
        // Items are wrapped as std::string because GalleryTile casts its data back to exactly that
        // type. A bare string literal would be stored as const char* and fail the cast.
        row->reloadWithDataArray(
            {std::string("亚瑟"), std::string("妲己"), std::string("后羿"), std::string("李白")});
        if (count == 2)
            row->reloadWithDataArray({std::string("庄周"), std::string("韩信")});
        scroll_->add_subview(row);
        // Each row is 70 points high, with a 4-point gap below.
        y += 74;
    }
    return y;
}

double KXComWidgetGalleryController::add_texts(double y) {
    y = add_heading("时间、数量与距离", y);
    auto label = lx::View::make<lx::Label>(
        lx::Rect(kWidgetMargin, y, view()->bounds().width() - 2 * kWidgetMargin, 70));
    // Zero lines lets the three lines of text wrap inside the 70-point label.
    label->set_number_of_lines(0);
    label->set_font(KXComResources::font(14));
    // Shows the count and distance formatters at several sizes. It then shows the length
    // getStringLengthWithString gives for a string that ends in an emoji with a skin-tone
    // modifier.
    label->set_text("数量：" + countTextFromNumber(9999) + "、" + countTextFromNumber(12345) +
                    "、" + countTextFromNumber(123456) + "\n距离：" + distanceTextFromNumber(999) +
                    "、" + distanceTextFromNumber(5432) + "、" + distanceTextFromNumber(12000) +
                    "\n“灵犀👍🏽”的长度：" +
                    std::to_string(KXComTools::getStringLengthWithString("灵犀👍🏽")) +
                    " 个字符");
    scroll_->add_subview(label);
    return y + 76;
}

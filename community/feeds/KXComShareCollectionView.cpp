/*
 * Builds and shows the share panel. resetSubViewsFrame lays out the title and a strip that scrolls
 * sideways, and fills the platform lists from the share handler's WeChat check. reloadData turns
 * those lists into cells, and a cell tap goes through choose to the handler. shareViewShow puts
 * the panel on a clear cover in the key window and slides it up; dismiss fades it and takes both
 * panel and cover off. The three lists stay aligned: entry i of each describes cell i.
 */
#include "community/feeds/KXComShareCollectionView.h"

#include "community/feeds/KXComCollectionViewCell.h"
#include "community/feeds/KXComShareDelegateHandler.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShareManager.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kSpacing = 2;

// The one place the panel reaches the share handler: the share manager's, which holds the app key.
const std::shared_ptr<KXComShareDelegate>& share_handler() {
    return KXComShareManager::shareInstance().shareHadleDelegate();
}

}  // namespace

KXComShareCollectionView::KXComShareCollectionView(lx::Rect frame) : lx::View(frame) {
    set_background_color(lx::Color::white(1));
    resetSubViewsFrame();
    set_autoresizing_mask(lx::AutoresizingFlexibleLeftMargin | lx::AutoresizingFlexibleWidth |
                          lx::AutoresizingFlexibleRightMargin | lx::AutoresizingFlexibleTopMargin |
                          lx::AutoresizingFlexibleHeight | lx::AutoresizingFlexibleBottomMargin);
}

// The old title and strip are removed first, so calling this again does not stack a second copy of
// each.
void KXComShareCollectionView::resetSubViewsFrame() {
    if (titleLabel_)
        titleLabel_->remove_from_superview();
    if (shareCollectionView_)
        shareCollectionView_->remove_from_superview();
    const double w = bounds().width();
    const double h = bounds().height();

    titleLabel_ = lx::View::make<lx::Label>(lx::Rect(0, 5, w, 30));
    titleLabel_->set_text_alignment(lx::TextAlignment::Center);
    titleLabel_->set_font(KXComResources::font(17));
    titleLabel_->set_text_color(KXComTools::colorWithHexString("#666666"));
    titleLabel_->set_text(KXComResources::string("kx_com_share_to", "分享至"));
    add_subview(titleLabel_);

    imageNameList_.clear();
    titleList_.clear();
    platformArray_.clear();
    auto handler = share_handler();
    // Without a handler, or with one that lacks the WeChat check, WeChat counts as missing and
    // only platforms 0, 3 and 4 get cells.
    const bool wechat = handler && handler->isWechatInstalled && handler->isWechatInstalled();
    for (int index : wechat ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{0, 3, 4}) {
        const auto& platform = KXComShareDelegateHandler::kPlatforms[index];
        imageNameList_.push_back(platform.icon);
        titleList_.push_back(platform.title);
        platformArray_.push_back(index);
    }

    // Four cells and half of a fifth show at once; the strip scrolls sideways.
    const double side = w / 4.61;
    // The strip is centred in the height below the 30-point title. For w = 375 the side is about
    // 81.3, and with h = 150 the strip's top is 60 + 30 - 40.7 = 49.3.
    shareCollectionView_ =
        lx::View::make<lx::ScrollView>(lx::Rect(0, (h - 30) / 2 + 30 - side / 2, w, side));
    shareCollectionView_->set_background_color(lx::Color::white(1));
    shareCollectionView_->set_shows_horizontal_scroll_indicator(false);
    add_subview(shareCollectionView_);
    reloadData();
}

void KXComShareCollectionView::reloadData() {
    if (!shareCollectionView_)
        return;
    for (const auto& cell : cells_)
        cell->remove_from_superview();
    cells_.clear();
    // The cell side is taken from the strip's height, which resetSubViewsFrame set to its computed
    // side. Cell i sits at x = i * (side + 2).
    const double side = shareCollectionView_->bounds().height();
    for (std::size_t i = 0; i < titleList_.size(); ++i) {
        auto cell = lx::View::make<KXComCollectionViewCell>(
            lx::Rect(static_cast<double>(i) * (side + kSpacing), 0, side, side));
        // The cell keeps the platform index, but its select block passes the cell index, and
        // choose maps that back through platformArray_.
        cell->index = platformArray_[i];
        cell->portrait()->set_image(KXComResources::image(imageNameList_[i]));
        cell->titleLabel()->set_text(titleList_[i]);
        const int cell_index = static_cast<int>(i);
        // The cell lives in this panel, so its block never outlives `this`.
        cell->didSelectedIndex = [this, cell_index](int) { choose(cell_index); };
        shareCollectionView_->add_subview(cell);
        cells_.push_back(std::move(cell));
    }
    // The content width covers every cell and gap. For example, five cells of 81.3 give 416.5,
    // which is wider than a 375 panel, so the strip scrolls.
    shareCollectionView_->set_content_size(
        lx::Size(static_cast<double>(cells_.size()) * (side + kSpacing), side));
}

void KXComShareCollectionView::choose(int cell_index) {
    auto handler = share_handler();
    // Without a handler or its select function nothing happens: the panel stays open and
    // didSelectedIndex is not called.
    if (!handler || !handler->didSelectPlatformAtIndex_feed_viewController)
        return;
    handler->didSelectPlatformAtIndex_feed_viewController(platformArray_[cell_index], feed.lock(),
                                                          shareViewController.lock());
    // The panel starts closing before didSelectedIndex runs, and that callback gets the cell
    // index, not the platform index.
    dismiss();
    if (didSelectedIndex)
        didSelectedIndex(cell_index);
}

void KXComShareCollectionView::shareViewShow() {
    auto window = lx::Application::shared()->key_window();
    if (!window)
        return;
    // Taking the panel off any earlier superview lets each show start from a fresh cover.
    remove_from_superview();
    set_hidden(false);
    const lx::Rect screen = window->bounds();
    auto cover = lx::View::make<lx::View>(screen);
    cover->set_background_color(lx::Color{0, 0, 0, 0});
    std::weak_ptr<KXComShareCollectionView> weak =
        std::static_pointer_cast<KXComShareCollectionView>(shared_from_this());
    cover->add_gesture_recognizer(
        std::make_shared<lx::TapGestureRecognizer>([weak](lx::GestureRecognizer& tap) {
            auto self = weak.lock();
            // Taps on the panel itself are the cells'.
            if (self && !self->frame().contains(tap.location_in(self->superview().get())))
                self->dismiss();
        }));
    window->add_subview(cover);
    cover->add_subview(shared_from_this());
    const double h = bounds().height();
    // The panel starts just below the bottom edge at full screen width. It is animated up by its
    // own height while the cover darkens to half-transparent black.
    set_frame(lx::Rect(0, screen.height(), screen.width(), h));
    lx::Animation::animate(kShowDuration,
                           [this, cover, screen, h] {
                               cover->set_background_color(lx::Color{0, 0, 0, 0.5});
                               set_frame(lx::Rect(0, screen.height() - h, screen.width(), h));
                           },
                           {}, {0, lx::AnimationCurve::EaseOut});
}

void KXComShareCollectionView::dismiss() {
    std::weak_ptr<KXComShareCollectionView> weak =
        std::static_pointer_cast<KXComShareCollectionView>(shared_from_this());
    lx::Animation::animate(
        kDismissDuration, [this] { set_alpha(0); },
        [weak](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            // The superview is the cover that shareViewShow added, so the cover goes along with
            // the panel.
            if (auto cover = self->superview())
                cover->remove_from_superview();
            self->remove_from_superview();
            // Alpha is set back to 1 because shareViewShow does not reset it; hidden marks the
            // panel as closed until the next show.
            self->set_alpha(1);
            self->set_hidden(true);
        });
}

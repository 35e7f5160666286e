/*
 * Fills the search screen's horizontal strip of users. searchUsersWithKeyWord replaces
 * userFetchRequest and asks for its first page. The answer only acts if the strip still exists and
 * the request is still the current one. It then rebuilds userList, sets the empty tip and calls
 * reloadData. reloadData discards the old cells and lays out one quarter-width cell per shown
 * user, plus an optional more cell. Each cell has a tap recognizer that leads to didSelecteduser,
 * which maps the cell's position in cells_ to a user, or to null for more.
 */
#include "community/users/KXComHorizontalTableView.h"

#include <algorithm>

#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "community/users/HorizontalTableViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityUser.h"

KXComHorizontalTableView::KXComHorizontalTableView(lx::Rect frame) : lx::ScrollView(frame) {
    set_shows_horizontal_scroll_indicator(true);
    set_shows_vertical_scroll_indicator(false);
    set_scrolls_to_top(false);
    set_always_bounce_vertical(false);

    title_label_ = lx::View::make<lx::Label>(lx::Rect(5, 4, 60, 12));
    title_label_->set_background_color(lx::Color::clear());
    title_label_->set_text(KXComResources::string("kx_com_relatedUser", "相关用户"));
    title_label_->set_text_color(KXComTools::colorWithHexString("#666666"));
    title_label_->set_font(KXComResources::font(12));
    title_label_->set_hidden(true);
    add_subview(title_label_);

    // A 300 by 40 tip, centred on the frame passed at construction.
    no_user_tip_ = lx::View::make<lx::Label>(
        lx::Rect(frame.width() / 2 - 150, frame.height() / 2 - 20, 300, 40));
    no_user_tip_->set_background_color(lx::Color::clear());
    no_user_tip_->set_text_alignment(lx::TextAlignment::Center);
    no_user_tip_->set_text(KXComResources::string("kx_com_no_related_user", "没有找到相关用户"));
    no_user_tip_->set_font(KXComResources::font(17));
    no_user_tip_->set_text_color(KXComTools::colorWithHexString("#666666"));
    no_user_tip_->set_hidden(true);
    add_subview(no_user_tip_);
}

void KXComHorizontalTableView::searchUsersWithKeyWord(const std::string& keyword) {
    userFetchRequest = std::make_shared<UserSearchListRequest>(keyword, pageSize);
    fetchRequestFromServer();
}

void KXComHorizontalTableView::fetchRequestFromServer() {
    // Kept in a local so the answer can compare itself with whatever userFetchRequest holds when
    // it arrives.
    auto request = userFetchRequest;
    if (!request)
        return;
    std::weak_ptr<KXComHorizontalTableView> weak =
        std::static_pointer_cast<KXComHorizontalTableView>(shared_from_this());
    request->fetchFirstPage(
        [weak, request](std::optional<CommunityItems> items, bool, std::optional<lx::Error> error) {
            auto self = weak.lock();
            // A later search has taken the strip over.
            if (!self || self->userFetchRequest != request)
                return;
            self->userList.clear();
            // Missing items count as an empty list, and items that are not users are skipped.
            for (const auto& item : items.value_or(CommunityItems{})) {
                if (auto user = std::dynamic_pointer_cast<CommunityUser>(item))
                    self->userList.push_back(user);
            }
            if (error) {
                // On error the tip shows only for a logged-in user. userList was cleared above, so
                // the strip empties either way.
                self->no_user_tip_->set_hidden(!KXComLoginManager::isLogin());
                KXComShowToast::showFetchResultTipWithError(error);
            } else {
                self->no_user_tip_->set_hidden(!self->userList.empty());
            }
            self->reloadData();
        });
}

void KXComHorizontalTableView::reloadData() {
    for (const auto& cell : cells_)
        cell->remove_from_superview();
    cells_.clear();
    title_label_->set_hidden(userList.empty());
    // With more than maxCells users, only maxCells - 1 show and the last slot becomes the more
    // cell. For example, 7 users give 3 user cells plus more, while exactly 4 users give 4 user
    // cells.
    const bool more = userList.size() > maxCells;
    userListDisplay.assign(
        userList.begin(),
        userList.begin() + static_cast<std::ptrdiff_t>(more ? maxCells - 1 : userList.size()));

    const double width = rowHeight();
    // u is a fifth of the strip's height. The avatar is 2u square, centred and starting u from the
    // top, and the title sits at 3u + 2. A 100-high strip gives a 40-point avatar at y 20 and the
    // title at 62.
    const double u = bounds().height() / 5;
    const std::size_t count = userListDisplay.size() + (more ? 1 : 0);
    std::weak_ptr<KXComHorizontalTableView> weak =
        std::static_pointer_cast<KXComHorizontalTableView>(shared_from_this());
    for (std::size_t row = 0; row < count; ++row) {
        auto cell = lx::View::make<HorizontalTableViewCell>(
            lx::Rect(static_cast<double>(row) * width, 0, width, bounds().height()));
        auto avatar = cell->userImageView();
        avatar->set_frame({width / 2 - u, u, 2 * u, 2 * u});
        avatar->set_corner_radius(u);
        cell->titleLabel()->set_frame({0, 3 * u + 2, width, u});
        if (row < userListDisplay.size())
            cell->setUser(userListDisplay[row]);
        else
            cell->setMore();
        // Both captures are weak, so the recognizer held by the cell keeps neither the cell nor
        // the strip alive.
        std::weak_ptr<HorizontalTableViewCell> weak_cell = cell;
        cell->add_gesture_recognizer(
            std::make_shared<lx::TapGestureRecognizer>([weak, weak_cell](lx::GestureRecognizer&) {
                auto self = weak.lock();
                auto tapped = weak_cell.lock();
                if (self && tapped)
                    self->didSelecteduser(*tapped);
            }));
        add_subview(cell);
        cells_.push_back(cell);
    }
    // count is at most maxCells, and each cell is a quarter of the width, so the content is never
    // wider than the strip.
    set_content_size({static_cast<double>(count) * width, bounds().height()});
    // The cells were added after the labels, so both labels are raised back above them.
    bring_subview_to_front(title_label_);
    bring_subview_to_front(no_user_tip_);
}

void KXComHorizontalTableView::didSelecteduser(const HorizontalTableViewCell& cell) {
    if (!didSelectedUser)
        return;
    auto it = std::find_if(cells_.begin(), cells_.end(),
                           [&](const auto& shown) { return shown.get() == &cell; });
    if (it == cells_.end())
        return;
    // A cell's index in cells_ is its row. The more cell's index lies past userListDisplay, so it
    // reports null.
    const auto row = static_cast<std::size_t>(it - cells_.begin());
    didSelectedUser(row < userListDisplay.size() ? userListDisplay[row] : nullptr);
}

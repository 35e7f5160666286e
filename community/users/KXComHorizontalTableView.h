#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"

class CommunityUser;
class HorizontalTableViewCell;
class UserSearchListRequest;
namespace lx {
class Label;
}

// The search screen's strip of users found: a list that runs from left to right, four cells
// to its width, under the label "相关用户". Up to four users show; more show as three and a
// "更多" cell. It asks for the first page of matching users only; a search answers only while
// it is the latest one. Main thread only.
class KXComHorizontalTableView : public lx::ScrollView {
public:
    using UserSelection = std::function<void(const std::shared_ptr<CommunityUser>& user)>;
    static constexpr int pageSize = 20;
    static constexpr std::size_t maxCells = 4;

    // The strip as it shows: as wide as the screen, as high as the header.
    explicit KXComHorizontalTableView(lx::Rect frame);
    const char* class_name() const override { return "KXComHorizontalTableView"; }

    // Every user of the last search, and those shown as cells.
    std::vector<std::shared_ptr<CommunityUser>> userList;
    std::vector<std::shared_ptr<CommunityUser>> userListDisplay;
    std::shared_ptr<UserSearchListRequest> userFetchRequest;
    // Runs with the tapped cell's user, or with nothing for "更多".
    UserSelection didSelectedUser;

    const std::shared_ptr<lx::Label>& titlelabel() const { return title_label_; }
    const std::shared_ptr<lx::Label>& nouserTip() const { return no_user_tip_; }
    const std::vector<std::shared_ptr<HorizontalTableViewCell>>& cells() const { return cells_; }
    // The width of a cell: a quarter of the strip.
    double rowHeight() const { return bounds().width() / maxCells; }

    // A new `userFetchRequest` for the keyword, then its first page.
    void searchUsersWithKeyWord(const std::string& keyword);
    // Asks `userFetchRequest` for its first page from the server; the users it answers fill
    // the strip unless another search has replaced the request meanwhile.
    void fetchRequestFromServer();
    // Lays the cells out again from userList.
    void reloadData();
    void didSelecteduser(const HorizontalTableViewCell& cell);

private:
    std::shared_ptr<lx::Label> title_label_;
    std::shared_ptr<lx::Label> no_user_tip_;
    std::vector<std::shared_ptr<HorizontalTableViewCell>> cells_;
};

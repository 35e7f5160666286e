#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "community/foundation/KXComRequestTableViewController.h"

class CommunityUser;

// Told after each follow or unfollow made from a user row or a nested user centre.
class KXComUserOperationFinishDelegate {
public:
    virtual ~KXComUserOperationFinishDelegate() = default;
    virtual void reloadDataWhenUserOperationFinish() = 0;
    virtual void focusedUserOperationFinish(const std::shared_ptr<CommunityUser>& user) = 0;
};

// A list of users with follow buttons; the opener gives the request (or the users) and the
// title. Made with a completion it shows "完成", which hands the list to that completion; a row
// tap hands the user to `callbackBlock`. Main thread only.
class KXComUserTableViewController : public KXComRequestTableViewController {
public:
    using Completion = std::function<void(const std::shared_ptr<lx::ViewController>& list)>;
    using Callback = std::function<void(const std::shared_ptr<lx::ViewController>& list,
                                        const std::shared_ptr<CommunityUser>& user)>;

    KXComUserTableViewController() = default;
    explicit KXComUserTableViewController(Completion completion);
    const char* class_name() const override { return "KXComUserTableViewController"; }

    Completion completion;
    Callback callbackBlock;
    std::vector<std::shared_ptr<CommunityUser>> userList;
    std::weak_ptr<KXComUserOperationFinishDelegate> userOperationFinishDelegate;
    // Rows show the user's distance (the nearby users).
    bool showDistance = false;

    void onClickNext();
    // Follows or unfollows the user, after the login gate.
    void customObj_clickOnFollowUser(const std::shared_ptr<CommunityUser>& user);
    // Puts the user first, unless a row already shows a user of that uid. A list whose first
    // page has not come yet is left alone by both (awaitsFirstLoad): that load brings the
    // follow made meanwhile.
    void insertUserToTableView(const std::shared_ptr<CommunityUser>& user);
    void deleteUserFromTableView(const std::shared_ptr<CommunityUser>& user);

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;

protected:
    void view_did_load() override;
    // Every showing draws the rows again: a follow made on a screen above changed the user's
    // follow state and fan count.
    void view_will_appear(bool animated) override;

private:
    std::shared_ptr<CommunityUser> user_at(int row) const;

    bool has_next_button_ = false;
};

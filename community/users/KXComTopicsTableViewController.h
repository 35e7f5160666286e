#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "community/foundation/KXComRequestTableViewController.h"
#include "platform/foundation/NotificationCenter.h"

class CommunityTopic;
class KXComCommonTopicTableViewCell;

// A list of topics with follow buttons; the opener gives the request and the title. Made with a
// completion it shows "下一步", which hands the list to that completion. Main thread only.
class KXComTopicsTableViewController : public KXComRequestTableViewController {
public:
    using Completion = std::function<void(const std::shared_ptr<lx::ViewController>& list)>;

    KXComTopicsTableViewController() = default;
    explicit KXComTopicsTableViewController(Completion completion);
    ~KXComTopicsTableViewController() override;
    const char* class_name() const override { return "KXComTopicsTableViewController"; }

    static constexpr double rowHeight = 65;

    Completion completion;
    bool isShowNextButton = false;
    // Made with a completion: runs once the back button has closed the list at the root of
    // its stack, so whoever showed the step hears that it ended without "下一步".
    std::function<void()> closeCompletion;

    void onClickNext();
    void onClickBack();
    // Follows or unfollows the row's topic, after the login gate.
    void followTopicAtCell_index(const lx::IndexPath& index_path);
    // Pushes the row's topic page; a row tap calls it.
    void showTopicPostTableViewWithTopicAtIndexPath(const lx::IndexPath& index_path);
    // Puts the topic first, once; a list whose first page has not come leaves it to that page.
    void insertTopicToTableView(const std::shared_ptr<CommunityTopic>& topic);
    void deleteTopicFromTableView(const std::shared_ptr<CommunityTopic>& topic);

    // The row's cell, reused or made, filled with its topic and following it on a button tap.
    std::shared_ptr<KXComCommonTopicTableViewCell> cellForIndexPath(
        const lx::IndexPath& index_path);

    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

protected:
    void view_did_load() override;

private:
    void handleFollowTopicNotification(const std::shared_ptr<CommunityTopic>& topic);

    bool has_next_button_ = false;
    std::optional<lx::NotificationCenter::Token> follow_observer_;
};

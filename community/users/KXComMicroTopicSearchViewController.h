#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "community/users/KXComTopicsTableViewController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextFieldDelegate.h"

class KXComSearchBar;
class TopicSearchListRequest;

// The topics whose name or description holds a keyword: the topic list with a search bar for
// its title and "取消". Nothing loads before the first search; each search starts the list
// again from its first page, dropping the answer of a search still on its way. Its opener sets
// `dismissBlock`, which "取消" runs. Main thread only.
class KXComMicroTopicSearchViewController : public KXComTopicsTableViewController,
                                            public lx::TextFieldDelegate {
public:
    KXComMicroTopicSearchViewController();
    const char* class_name() const override { return "KXComMicroTopicSearchViewController"; }

    std::function<void()> dismissBlock;
    void setDismissBlock(std::function<void()> block) { dismissBlock = std::move(block); }

    const std::shared_ptr<KXComSearchBar>& searchBar() const { return searchBar_; }
    std::shared_ptr<TopicSearchListRequest> searchRequest() const;

    void searchBarSearchButtonClicked();
    void goBack();

    // "取消" between two 5-point spaces, as the search screens show it on the right.
    static lx::NavigationItem::Items cancelBarItems(std::function<void()> action);

    bool text_field_should_return(lx::TextField& field) override;
    // The field takes no more than a search may send (CommunitySearchKeywords).
    bool text_field_should_change_characters(lx::TextField& field,
                                             lx::TextRange range,
                                             const std::string& replacement) override;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_appear(bool animated) override;

private:
    std::shared_ptr<KXComSearchBar> searchBar_;
    // The bar takes the keyboard when the screen first shows.
    bool focusOnAppear_ = true;
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "community/feeds/KXComFeedTableViewController.h"
#include "platform/ui/TextFieldDelegate.h"

class KXComHorizontalTableView;
class KXComSearchBar;

// The community's search of posts and users: a search bar for its title and "取消"; the search
// key asks for the matching users (a strip of avatars in the list's header, "更多" opening them
// all) and the matching posts (the rows, every post action included), side by side. Each search
// starts at once, dropping the answers of the search before. Its opener sets `dismissBlock`,
// which "取消" runs. Main thread only.
class KXComSearchViewController : public KXComFeedTableViewController,
                                  public lx::TextFieldDelegate {
public:
    static constexpr int pageSize = 20;
    static constexpr double headerHeight = 100;

    KXComSearchViewController();
    const char* class_name() const override { return "KXComSearchViewController"; }

    std::function<void()> dismissBlock;
    void setDismissBlock(std::function<void()> block) { dismissBlock = std::move(block); }

    const std::shared_ptr<KXComSearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<lx::View>& headView() const { return headView_; }
    const std::shared_ptr<KXComHorizontalTableView>& userTableView() const {
        return userTableView_;
    }
    const std::shared_ptr<lx::View>& spaceLine() const { return spaceLine_; }
    const std::shared_ptr<lx::Label>& titleLabel() const { return titleLabel_; }

    void goBack();
    void searchBarSearchButtonClicked();
    void searchBar_textDidChange();
    void searchFeedsWithKeyWord(const std::string& keyword);
    std::shared_ptr<lx::View> creatHorizonTbaleView();
    // Takes the keyboard away.
    void noAction();

    std::optional<double> height_for_header_in_section(lx::TableView&, int section) override;
    std::shared_ptr<lx::View> view_for_header_in_section(lx::TableView&, int section) override;

    void text_field_did_change(lx::TextField& field) override;
    // The field takes no more than a search may send (CommunitySearchKeywords).
    bool text_field_should_change_characters(lx::TextField& field,
                                             lx::TextRange range,
                                             const std::string& replacement) override;
    bool text_field_should_return(lx::TextField& field) override;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

private:
    std::weak_ptr<KXComSearchViewController> weak_search();
    void openFoundUser(const std::shared_ptr<CommunityUser>& user);
    void addKeyboardDismissal();

    std::shared_ptr<KXComSearchBar> searchBar_;
    // The bar takes the keyboard when the screen first shows.
    bool focusOnAppear_ = true;
    std::shared_ptr<lx::View> headView_;
    std::shared_ptr<KXComHorizontalTableView> userTableView_;
    std::shared_ptr<lx::View> spaceLine_;
    std::shared_ptr<lx::Label> titleLabel_;
    // Where the navigation bar and the stack's view stood when a screen was pushed over the
    // search, put back when the search shows again.
    std::optional<lx::Rect> navigationBarOriginFrame_;
    std::optional<lx::Rect> naviOriginViewFrame_;
};

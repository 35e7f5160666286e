#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/foundation/KXComViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

class KXComUserInfoBar;
namespace lx {
class Button;
class TableView;
}  // namespace lx

// The community's personal menu: the login user's info bar, then "我的" (notices, collected
// posts, friends' posts, followed topics, album) and "推荐" (nearby posts and users, the latest
// posts, recommended users and topics), a settings button, and a red dot on "我的消息" while
// notices are unread. The rows of "我的" and the nearby ones pass the login gate first and act
// only when it lets a user through. Here every row action does nothing; the find screen gives
// each its screen. Main thread only.
class KXComDiscoverViewController : public KXComViewController,
                                    public lx::TableViewDataSource,
                                    public lx::TableViewDelegate {
public:
    enum Section { InfoSection = 0, MineSection = 1, RecommendSection = 2, SectionCount = 3 };
    static constexpr int rowsInSection = 5;
    static constexpr double infoHeaderHeight = 91;
    static constexpr double titleHeaderHeight = 31;
    static constexpr double noticeDotSize = 7;

    KXComDiscoverViewController() = default;
    ~KXComDiscoverViewController() override;
    const char* class_name() const override { return "KXComDiscoverViewController"; }

    struct Row {
        const char* key;
        const char* text;
        const char* icon;
        bool needsLogin;
        void (KXComDiscoverViewController::*action)();
    };
    // The rows of a section, in order; none for the info section.
    static const std::vector<Row>& rowsOf(int section);

    const std::shared_ptr<lx::TableView>& tableView() const { return tableView_; }
    // The info bar the table last asked for.
    const std::shared_ptr<KXComUserInfoBar>& userInfoBar() const { return userInfoBar_; }
    // The unread dot; nothing until notices were first unread.
    const std::shared_ptr<lx::View>& userMessageView() const { return userMessageView_; }
    const std::shared_ptr<lx::Button>& settingButton() const { return settingButton_; }

    virtual void tranToUsersNotice() {}
    virtual void tranToUsersFavourites() {}
    virtual void tranToCircleFriends() {}
    virtual void tranToFollowedTopic() {}
    virtual void tranToAlbum() {}
    virtual void tranToNearby() {}
    virtual void tranToNearbyUsers() {}
    virtual void tranToRealTimeFeeds() {}
    virtual void tranToRecommendUsers() {}
    virtual void tranToRecommendTopics() {}
    virtual void tranToUserCenter() {}
    void tranToSetting();
    void prepareToUserCenter();

    void refreshNoticeItemViews();
    // Asks for fresh unread counts; the answer redraws the dot.
    void refreshMessageData();
    static std::shared_ptr<lx::View> creatNoticeViewWithOriginX(double x);
    std::shared_ptr<lx::View> headViewWithTitle_viewHeight(const std::string& title, double height);

    int number_of_sections(lx::TableView&) override { return SectionCount; }
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<double> height_for_header_in_section(lx::TableView&, int section) override;
    std::shared_ptr<lx::View> view_for_header_in_section(lx::TableView& table,
                                                         int section) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

    std::weak_ptr<KXComDiscoverViewController> weak_discover();

private:
    void placeNoticeDot(lx::TableViewCell& cell, lx::View& title);
    void stopObserving();

    std::shared_ptr<lx::TableView> tableView_;
    std::shared_ptr<KXComUserInfoBar> userInfoBar_;
    std::shared_ptr<lx::View> userMessageView_;
    std::shared_ptr<lx::Button> settingButton_;
    std::vector<lx::NotificationCenter::Token> observers_;
};

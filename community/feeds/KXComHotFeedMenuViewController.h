#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/ViewController.h"

class CommunityTopic;
class KXComFeedTableViewController;
class KXComSegmentedControl;

// Four hot-post lists, of the last 1, 3, 7 and 30 days, one shown at a time. Without a topic
// (the community home screen) the lists cover the whole community and the home screen's own
// menu chooses the page through setPage; with a topic (the topic page) a day menu of its own
// sits above the lists. Only the shown list is on the view. A list loads when it is first shown,
// and again when chosen while it has no posts.
class KXComHotFeedMenuViewController : public lx::ViewController {
public:
    KXComHotFeedMenuViewController();
    explicit KXComHotFeedMenuViewController(std::shared_ptr<CommunityTopic> topic);
    const char* class_name() const override { return "KXComHotFeedMenuViewController"; }

    static constexpr std::array<int, 4> kDays = {1, 3, 7, 30};
    // The day menu's height and the gap below it.
    static constexpr double kMenuHeight = 27;
    static constexpr double kMenuGap = 5;

    // The page last asked for.
    std::int64_t page = 0;
    std::shared_ptr<CommunityTopic> topic;
    std::int64_t lastPage = 0;
    std::int64_t currentPage = 0;

    void setPage(std::int64_t page);
    void transitionFromViewControllers();
    void createHotFeedsSubViewControllers();
    void createTopicHotFeedsSubViewControllers();
    void didSelectedHotFeedPage(KXComSegmentedControl& menu);

    // The day menu of the topic variant; nothing without a topic.
    const std::shared_ptr<KXComSegmentedControl>& dayMenu() const { return dayMenu_; }
    std::shared_ptr<KXComFeedTableViewController> listAtPage(std::int64_t page) const;

protected:
    void view_did_load() override;
    void view_did_appear(bool animated) override;

private:
    // Where the lists lie: below the day menu when there is one.
    lx::Rect listFrame();
    void addList(const std::shared_ptr<KXComFeedTableViewController>& list);
    void showFirstPage();

    std::shared_ptr<KXComSegmentedControl> dayMenu_;
};

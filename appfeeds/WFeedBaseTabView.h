#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "appfeeds/WAddFeedDelegate.h"
#include "appfeeds/WFeedComposers.h"
#include "community/feeds/KXComFeedOperationFinishDelegate.h"
#include "datascreens/WHeroPickDelegate.h"
#include "datascreens/WPickTeamTypeDelegate.h"
#include "datascreens/WPickZoneDelegate.h"
#include "gamedata/WHeroDataMng.h"
#include "toolkit/WBaseTabView.h"

namespace lx {
class Button;
}
class CommunityListRequest;
class WFeedListView;

// One page of a community tab screen: the posts of one kind of post in the application's post
// list and, below it, the buttons that start writing one (after a login when there is no
// user). The kind fixes the community topic, the list's request, the buttons and what they
// open. A composer's new post shows in the list as soon as the community accepted it. Main
// thread only.
class WFeedBaseTabView : public WBaseTabView,
                         public WHeroPickDelegate,
                         public WPickTeamTypeDelegate,
                         public WPickZoneDelegate,
                         public WAddFeedDelegate,
                         public KXComFeedOperationFinishDelegate {
public:
    enum class Kind { Item, Skill, Team, Rune, PlayTeam, PlayShow, Recommended };

    explicit WFeedBaseTabView(Kind kind);
    const char* class_name() const override { return "WFeedBaseTabView"; }

    static constexpr int kAddButtonTag = 601;
    static constexpr int kFilterButtonTag = 602;
    static constexpr double kBottomHeight = 50;

    Kind kind() const { return kind_; }
    // The community topic of the page's kind.
    const std::string& def_topic_id() const { return def_topic_id_; }
    // The hero of the one-hero screen: its item builds, combos and runes are searched by name.
    WHeroDataMng::Record key_para;

    const std::shared_ptr<WFeedListView>& list() const { return list_; }
    const std::shared_ptr<CommunityListRequest>& request() const { return request_; }

    void setupView_frame(const std::shared_ptr<lx::ViewController>& parent,
                         lx::Rect frame) override;
    // A zero frame takes the page's own list frame; no request takes the kind's own.
    void setup_list_request(lx::Rect frame, std::shared_ptr<CommunityListRequest> request);
    // The list shows another request's posts, from its first page. Nothing in the application
    // calls it yet; kept for a page that changes what it lists.
    void reset_req(std::shared_ptr<CommunityListRequest> request);

    // The buttons along the page's foot, untitled: add alone (setup_bottom_1), or add and the
    // zone filter (setup_bottom_2).
    void setup_bottom_1();
    void setup_bottom_2();
    void action_add();
    void action_filter();

    void didPickHeroOK_heros(WHeroPickViewController& picker,
                             const WHeroDataMng::RecordList& heros) override;
    void didPickTeamType_type(WPickTeamTypeViewController& picker, int type) override;
    void didPickZone_zone(WPickZoneViewController& picker, const std::string& zone) override;
    // Pops the composer that posted.
    void didAddFeedOK(WAddFeedBaseViewController& composer) override;
    // A composer or the post editor sent a post: the list shows it at once. A list that cannot
    // take it in place (one still empty, a search) loads its first page again, which brings it.
    void createFeedSucceed(const std::shared_ptr<CommunityFeed>& feed) override;

private:
    std::shared_ptr<CommunityListRequest> default_request() const;
    void add_bottom_button(int tag, lx::Rect frame);
    void set_bottom_title(int tag, const std::string& title);
    // Runs `step` at once for a user, else after a successful login.
    void after_login(std::function<void(WFeedBaseTabView&)> step);
    void do_add();
    void pick_zone();
    void push(const std::shared_ptr<lx::ViewController>& screen, bool animated = true);
    void open_after_picker(lx::ViewController& picker, std::shared_ptr<lx::ViewController> next);
    WFeedComposers::Listeners composer_listeners();
    // Empties the list and loads its first page.
    void reload_list();

    Kind kind_;
    std::string def_topic_id_;
    std::shared_ptr<WFeedListView> list_;
    std::shared_ptr<CommunityListRequest> request_;
};

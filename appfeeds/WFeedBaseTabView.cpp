/*
 * Builds and drives one page of a community tab. The kind, fixed at construction, picks a row of
 * info_of's table: the topic, the search suffix and the titles of the foot buttons.
 * setupView_frame must run before setup_list_request, which reads the frame and parent_vc it sets
 * and starts the list fetching through request_. The add button passes a login, then pushes a
 * composer at once or first a hero or team-type picker whose delegate call opens the composer; the
 * filter button picks a zone and pushes a search list for it. Composers report back through
 * composer_listeners, and new posts go into the list.
 */
#include "appfeeds/WFeedBaseTabView.h"

#include <algorithm>

#include "appfeeds/WAddFeedBaseViewController.h"
#include "appfeeds/WComFeedViewController.h"
#include "appfeeds/WFeedListView.h"
#include "appfeeds/WFeedTopicLookup.h"
#include "community/editors/KXComEditViewController.h"
#include "community/foundation/KXComLoginManager.h"
#include "datascreens/WHeroPickViewController.h"
#include "datascreens/WPickTeamTypeViewController.h"
#include "datascreens/WPickZoneViewController.h"
#include "gamedata/WComFunc.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityTopic.h"
#include "toolkit/WHFTableView.h"

namespace {

// One row a Kind; a null add_title or filter_title means that button is never made.
struct KindInfo {
    const char* topic;
    // "%@出装": the hero's name and this suffix search one hero's posts.
    const char* search_suffix;
    const char* add_title;
    const char* filter_title;
};

// Indexed by the enum's value, so the rows must keep Kind's order; Recommended's row has an empty
// topic and no buttons.
const KindInfo& info_of(WFeedBaseTabView::Kind kind) {
    static const KindInfo kInfos[] = {
        {"56a48b1bee78503a415996ae", "出装", "创建初装", nullptr},
        {"56a48b157019c94c942bc1b2", "连招", "分享连招心得", nullptr},
        {"56a48b10ee78503a4387fcb8", nullptr, "设计阵容", nullptr},
        {"56a844167019c95d89e3357c", "符文", nullptr, nullptr},
        {"56a48b217019c94c942bc1b5", nullptr, "一起开黑吧", "游戏大区"},
        {"56a48b0b7019c94c942bc1af", nullptr, "来秀颜值战绩", nullptr},
        {"", nullptr, nullptr, nullptr},
    };
    return kInfos[static_cast<int>(kind)];
}

// Page size of every request this page makes.
constexpr int kPageCount = 10;
// What the show-off tab's editor starts with.
constexpr const char* kShowOffText = "来秀颜值秀战绩吧～";

}  // namespace

// For Recommended this is empty, as its row's topic is.
WFeedBaseTabView::WFeedBaseTabView(Kind kind) : kind_(kind), def_topic_id_(info_of(kind).topic) {}

void WFeedBaseTabView::setupView_frame(const std::shared_ptr<lx::ViewController>& parent,
                                       lx::Rect frame) {
    set_user_interaction_enabled(true);
    // Used later by push, the login and the list's host; each use locks it, and push does nothing
    // once the parent is gone.
    parent_vc = parent;
    set_frame(frame);
    set_background_color(lx::Color::clear());
}

std::shared_ptr<CommunityListRequest> WFeedBaseTabView::default_request() const {
    // Recommended ignores both the hero and the topic.
    if (kind_ == Kind::Recommended)
        return std::make_shared<RecommendedFeedsListRequest>(kPageCount);
    const char* suffix = info_of(kind_).search_suffix;
    // Only a kind with a suffix on a one-hero screen searches: a hero named A on an Item page
    // searches "A出装". A missing hero, or one without a string name, falls back to the topic list.
    if (suffix && key_para && key_para->contains("name") && (*key_para)["name"].is_string()) {
        return std::make_shared<FeedSearchListRequest>(
            (*key_para)["name"].get<std::string>() + suffix, kPageCount);
    }
    return std::make_shared<TopicFeedsListRequest>(def_topic_id_, kPageCount, 0, true);
}

void WFeedBaseTabView::setup_list_request(lx::Rect frame,
                                          std::shared_ptr<CommunityListRequest> request) {
    const double w = this->frame().width();
    const double h = this->frame().height();
    // A zero size means the page picks: Rune, which has no buttons, fills the page; the others
    // leave kBottomHeight for them, so a 320x500 page gives a 320x450 list.
    if (frame.width() == 0 && frame.height() == 0)
        frame = kind_ == Kind::Rune ? bounds() : lx::Rect(0, 0, w, h - kBottomHeight);
    request_ = request ? std::move(request) : default_request();

    list_ = lx::View::make<WFeedListView>(frame);
    add_subview(list_);
    // The list hosts the screens it opens on the parent controller.
    list_->setup_request(parent_vc.lock(), request_);

    const auto& kind_info = info_of(kind_);
    // Only PlayTeam has a filter title and gets two buttons; Item, Skill, Team and PlayShow get
    // add alone; Rune and Recommended get none.
    if (kind_info.filter_title) {
        setup_bottom_2();
        // The buttons are made untitled, so their titles are set afterwards by tag.
        set_bottom_title(kAddButtonTag, kind_info.add_title);
        set_bottom_title(kFilterButtonTag, kind_info.filter_title);
    } else if (kind_info.add_title) {
        setup_bottom_1();
        set_bottom_title(kAddButtonTag, kind_info.add_title);
    }
}

void WFeedBaseTabView::setup_bottom_1() {
    const double w = frame().width();
    const double h = frame().height();
    // Hangs 40 above the page's foot, 30 tall: w=320, h=500 gives (30, 460, 260, 30).
    add_bottom_button(kAddButtonTag, lx::Rect(30, h - 40, w - 60, 30));
}

void WFeedBaseTabView::setup_bottom_2() {
    const double w = frame().width();
    const double h = frame().height();
    // With w=320 add spans 20..210 and filter 220..300, leaving a 10-point gap and a 20-point
    // right margin.
    add_bottom_button(kAddButtonTag, lx::Rect(20, h - 40, w - 130, 30));
    add_bottom_button(kFilterButtonTag, lx::Rect(w - 100, h - 40, 80, 30));
}

void WFeedBaseTabView::add_bottom_button(int tag, lx::Rect frame) {
    auto button = lx::View::make<lx::Button>(frame);
    button->set_tag(tag);
    button->set_corner_radius(3);
    button->set_clips_to_bounds(true);
    button->set_title_color(lx::Color::white(1));
    button->set_title_color(lx::Color::white(1), lx::ControlStateSelected);
    button->set_background_image(
        WComFunc::createImageWithColor(lx::Color{0.8, 84.0 / 255, 40.0 / 255, 1}));
    // The page owns the button, so the closure holds the page weakly to avoid a cycle.
    std::weak_ptr<WFeedBaseTabView> weak =
        std::static_pointer_cast<WFeedBaseTabView>(shared_from_this());
    button->add_action(lx::ControlEventTouchUpInside, [weak, tag](lx::Control&) {
        auto self = weak.lock();
        if (!self)
            return;
        // Any tag but the add tag runs the filter.
        if (tag == kAddButtonTag)
            self->action_add();
        else
            self->action_filter();
    });
    add_subview(button);
}

void WFeedBaseTabView::set_bottom_title(int tag, const std::string& title) {
    if (auto button = std::dynamic_pointer_cast<lx::Button>(view_with_tag(tag)))
        button->set_title(title);
}

void WFeedBaseTabView::after_login(std::function<void(WFeedBaseTabView&)> step) {
    // A logged-in user runs the step at once, before after_login returns.
    if (CommunitySession::shareInstance().isLogin()) {
        step(*this);
        return;
    }
    std::weak_ptr<WFeedBaseTabView> weak =
        std::static_pointer_cast<WFeedBaseTabView>(shared_from_this());
    // Otherwise the step moves into the login's completion and runs only if the login ended
    // without error and the page still lives; a failed login drops it.
    KXComLoginManager::performLogin_completion(
        parent_vc.lock(), [weak, step = std::move(step)](const std::shared_ptr<CommunityUser>&,
                                                         const std::optional<lx::Error>& error) {
            auto self = weak.lock();
            if (self && !error)
                step(*self);
        });
}

void WFeedBaseTabView::action_add() {
    after_login([](WFeedBaseTabView& page) { page.do_add(); });
}

void WFeedBaseTabView::action_filter() {
    after_login([](WFeedBaseTabView& page) { page.pick_zone(); });
}

// Nothing happens for a null screen, a gone parent or a parent outside a navigation controller.
void WFeedBaseTabView::push(const std::shared_ptr<lx::ViewController>& screen, bool animated) {
    auto parent = parent_vc.lock();
    if (!screen || !parent)
        return;
    if (auto navigation = parent->navigation_controller())
        navigation->push(screen, animated);
}

void WFeedBaseTabView::do_add() {
    auto self = std::static_pointer_cast<WFeedBaseTabView>(shared_from_this());
    switch (kind_) {
        case Kind::Item:
        case Kind::Skill: {
            // On a one-hero screen the composer opens straight for key_para; elsewhere a hero
            // picker asks first and didPickHeroOK_heros goes on.
            if (key_para) {
                push(kind_ == Kind::Item
                         ? WFeedComposers::itemBuild(key_para, composer_listeners())
                         : WFeedComposers::skillCombo(key_para, composer_listeners()));
                return;
            }
            auto picker = lx::ViewController::make<WHeroPickViewController>();
            picker->set_delegate(std::static_pointer_cast<WHeroPickDelegate>(self));
            push(picker);
            return;
        }
        case Kind::Team: {
            // A lineup always asks for its type first; didPickTeamType_type goes on.
            auto picker = lx::ViewController::make<WPickTeamTypeViewController>();
            picker->set_delegate(std::static_pointer_cast<WPickTeamTypeDelegate>(self));
            push(picker);
            return;
        }
        case Kind::PlayTeam:
            push(WFeedComposers::teamUp(composer_listeners()));
            return;
        case Kind::PlayShow: {
            // The tab's topic as the community knows it, or none when it cannot be found.
            std::weak_ptr<WFeedBaseTabView> weak =
                std::static_pointer_cast<WFeedBaseTabView>(shared_from_this());
            // The lookup answers later, so the page and its parent are checked again before the
            // editor is presented with the found topic and kShowOffText; the page, as finish
            // delegate, gets the new post in createFeedSucceed.
            WFeedTopicLookup::find(def_topic_id_, [weak](std::shared_ptr<CommunityTopic> topic) {
                auto self = weak.lock();
                auto parent = self ? self->parent_vc.lock() : nullptr;
                if (!parent)
                    return;
                auto editor = KXComEditViewController::initWhenAddNewWithTopic_def_text(
                    std::move(topic), kShowOffText);
                editor->feedOperationFinishDelegate =
                    std::static_pointer_cast<KXComFeedOperationFinishDelegate>(self);
                KXComEditViewController::presentFrom(*parent, editor);
            });
            return;
        }
        // These kinds have no add button.
        case Kind::Rune:
        case Kind::Recommended:
            return;
    }
}

void WFeedBaseTabView::open_after_picker(lx::ViewController& picker,
                                         std::shared_ptr<lx::ViewController> next) {
    // After the picker's own call has returned: the picker leaves at once, the composer slides
    // in, and its back button returns to the tab screen.
    std::weak_ptr<WFeedBaseTabView> weak =
        std::static_pointer_cast<WFeedBaseTabView>(shared_from_this());
    // Held weakly so that a page or picker gone meanwhile cancels the step.
    std::weak_ptr<lx::ViewController> weak_picker = picker.shared_from_this();
    lx::main_async([weak, weak_picker, next = std::move(next)] {
        auto self = weak.lock();
        auto picker = weak_picker.lock();
        if (!self || !picker)
            return;
        if (auto navigation = picker->navigation_controller())
            navigation->pop(false);
        self->push(next);
    });
}

void WFeedBaseTabView::didPickHeroOK_heros(WHeroPickViewController& picker,
                                           const WHeroDataMng::RecordList& heros) {
    // No hero, or a null record: nothing opens and the picker stays.
    if (heros.empty() || !heros.front())
        return;
    // Only Item and Skill pages open a hero picker, so every other kind gets the combo composer.
    open_after_picker(picker,
                      kind_ == Kind::Item
                          ? WFeedComposers::itemBuild(heros.front(), composer_listeners())
                          : WFeedComposers::skillCombo(heros.front(), composer_listeners()));
}

void WFeedBaseTabView::didPickTeamType_type(WPickTeamTypeViewController& picker, int type) {
    // The type goes on as picked; the lineup composer sizes its slots from it.
    open_after_picker(picker, WFeedComposers::lineup(type, composer_listeners()));
}

// Listeners holds weak pointers, so a composer does not keep the page alive.
WFeedComposers::Listeners WFeedBaseTabView::composer_listeners() {
    auto self = std::static_pointer_cast<WFeedBaseTabView>(shared_from_this());
    return {std::static_pointer_cast<WAddFeedDelegate>(self),
            std::static_pointer_cast<KXComFeedOperationFinishDelegate>(self)};
}

void WFeedBaseTabView::didAddFeedOK(WAddFeedBaseViewController& composer) {
    if (auto navigation = composer.navigation_controller())
        navigation->pop(true);
    // Accepted, but the answer did not carry the post: the first page brings it.
    if (!composer.posted_feed())
        reload_list();
}

void WFeedBaseTabView::createFeedSucceed(const std::shared_ptr<CommunityFeed>& feed) {
    if (!list_ || !feed)
        return;
    // The list may insert the post in place; whether it did is then checked by feedID.
    list_->createFeedSucceed(feed);
    const auto& rows = list_->rows();
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
        return row.feed->feedID == feed->feedID;
    });
    // Not inserted, e.g. into an empty list, one holding only pinned posts or a search: the first
    // page loads again.
    if (!listed)
        reload_list();
}

void WFeedBaseTabView::reset_req(std::shared_ptr<CommunityListRequest> request) {
    request_ = std::move(request);
    // Before setup_list_request the request is only stored.
    if (list_)
        list_->reset_req(request_);
}

void WFeedBaseTabView::reload_list() {
    // refreshData empties the rows and fetches page 1.
    if (list_ && list_->table())
        list_->refreshData(*list_->table());
}

void WFeedBaseTabView::pick_zone() {
    auto picker = lx::ViewController::make<WPickZoneViewController>();
    picker->set_delegate(std::static_pointer_cast<WPickZoneDelegate>(
        std::static_pointer_cast<WFeedBaseTabView>(shared_from_this())));
    // The zone the player picks comes back in didPickZone_zone.
    push(picker);
}

void WFeedBaseTabView::didPickZone_zone(WPickZoneViewController& picker, const std::string& zone) {
    auto zone_list = lx::ViewController::make<WComFeedViewController>();
    zone_list->set_title_pre(zone);
    // The zone picker leaves without animation so the zone list replaces it.
    if (auto navigation = picker.navigation_controller())
        navigation->pop(false);
    // The zone name itself is the search text, at the page's usual size.
    zone_list->set_request(std::make_shared<FeedSearchListRequest>(zone, kPageCount));
    push(zone_list);
}

/*
 * Runs the hero detail screen. It looks up the hero's online detail and favourite state by the
 * record's key and builds a floating foot menu of six buttons. The first three buttons switch
 * between three page views; the others push guide, video or post screens. The main page is built
 * at load, while the skill and build pages are built on first visit and kept, so switching only
 * hides and shows them. The controller is also the pages' delegate, opening detail screens for
 * tapped heroes, items, runes and skins, and it supplies skin pictures to the photo browser.
 */
#include "datascreens/WHeroDetailViewController.h"

#include "datascreens/WDetailOpening.h"
#include "datascreens/WHeroDetailBuildPage.h"
#include "datascreens/WHeroDetailMainPage.h"
#include "datascreens/WHeroDetailSkillPage.h"
#include "datascreens/WSkinBrowser.h"
#include "datascreens/lists/WComGLViewController.h"
#include "datascreens/videos/WVideoListViewController.h"
#include "gamedata/WAppScreens.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WImageMgr.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "toolkit/WImageButton.h"

namespace {

constexpr double kFootButtonSize = 40;
// Menu indices below kPageCount pick a page; the next three indices open other screens, in the
// order of the foot menu labels.
constexpr int kPageCount = 3;
constexpr int kGuidesIndex = 3;
constexpr int kVideosIndex = 4;
constexpr int kOneHeroFeedIndex = 5;

}  // namespace

WHeroDetailViewController::WHeroDetailViewController() = default;

WHeroDetailViewController::~WHeroDetailViewController() = default;

void WHeroDetailViewController::set_dic_hero(std::shared_ptr<const nlohmann::json> hero) {
    // The pages read every section, which a loaded record keeps packed.
    dic_hero_ = WHeroDataMng::whole(std::move(hero));
}

// Relies on shared_from_this, so the controller must already be owned by a shared_ptr when this is
// called.
std::shared_ptr<WHeroDetailViewController> WHeroDetailViewController::self_ref() {
    return std::static_pointer_cast<WHeroDetailViewController>(shared_from_this());
}

void WHeroDetailViewController::view_did_load() {
    // The base class loads first; setup_view then builds on its view.
    WBaseViewController::view_did_load();
    setup_view();
}

void WHeroDetailViewController::setup_view() {
    // Without a record an empty object is used, so every lookup below finds nothing and the key is
    // empty.
    if (!dic_hero_)
        dic_hero_ = std::make_shared<const nlohmann::json>(nlohmann::json::object());
    auto& heroes = WHeroDataMng::shareInstance();
    // The key must be read first, because the online detail and the favourite state are both
    // looked up by it.
    hero_key_ = lx::Record::string(*dic_hero_, "key").value_or("");
    dic_KX_hero_detail_ = heroes.get_KX_hero_detail(hero_key_);
    is_fav_ = heroes.check_is_hero_fav(hero_key_);
    setupNavBarView(lx::Record::string(*dic_hero_, "name"));
    setupLeftBtn();
    // The foot menu is built before the main page so make_page can raise it; it is raised again
    // after the banner, which is added later.
    init_foot_menu();
    init_main_tab();
    setup_bottom_banner();
    view()->bring_subview_to_front(view_foot_);
}

void WHeroDetailViewController::init_foot_menu() {
    array_foot_menu_ = {"简", "技", "物", "攻", "视", "原"};
    const double width = kWScreenW - 10;
    view_foot_ = lx::View::make(lx::Rect(5, kWScreenH - kBottomBarHeight - 40 - 1, width, 40));
    view_foot_->set_alpha(0.8);
    view_foot_->set_user_interaction_enabled(true);
    view()->add_subview(view_foot_);

    const auto count = static_cast<double>(array_foot_menu_.size());
    // Spreads six buttons edge to edge. With a width of 365, gap = (365 - 240) / 5 = 25, so button
    // i sits at x = i * 65 and the last ends at 365.
    const double gap = (width - kFootButtonSize * count) / (count - 1);
    // The actions hold the controller weakly, so the menu it owns doesn't keep it alive.
    std::weak_ptr<WHeroDetailViewController> weak = self_ref();
    for (std::size_t i = 0; i < array_foot_menu_.size(); ++i) {
        const int index = static_cast<int>(i);
        const lx::Rect frame(static_cast<double>(i) * (kFootButtonSize + gap), 0, kFootButtonSize,
                             kFootButtonSize);
        // Each slot stacks a round tile, a label and a clear button on the same frame. Their tags,
        // offset by the index, let show_tab recolour the tiles and let actionClickMenu recover the
        // index.
        auto tile = lx::View::make(frame);
        tile->set_corner_radius(kFootButtonSize / 2);
        // The first tile starts in the accent colour because the main page is the one shown first.
        tile->set_background_color(i == 0 ? WHeroDetailPage::kAccent : WHeroDetailPage::kTextGrey);
        tile->set_tag(kTileTag + index);
        view_foot_->add_subview(tile);

        auto label = lx::View::make<lx::Label>(frame);
        label->set_text_color(lx::Color::white());
        label->set_font(lx::Font::system(20));
        label->set_text_alignment(lx::TextAlignment::Center);
        label->set_text(array_foot_menu_[i]);
        label->set_tag(kLabelTag + index);
        view_foot_->add_subview(label);

        auto button = lx::View::make<lx::Button>(frame);
        button->set_tag(kButtonTag + index);
        button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
            if (auto self = weak.lock())
                self->actionClickMenu(sender);
        });
        view_foot_->add_subview(button);
    }
}

void WHeroDetailViewController::actionClickMenu(lx::Control& sender) {
    // Button tags start at kButtonTag, so subtracting it gives the menu index; a sender with any
    // other tag falls outside the range and is ignored.
    const int index = sender.tag() - kButtonTag;
    if (index < 0 || index >= static_cast<int>(array_foot_menu_.size()))
        return;
    if (index < kPageCount)
        show_tab(index);
    else if (index == kGuidesIndex)
        open_guides();
    else if (index == kVideosIndex)
        open_videos();
    else if (index == kOneHeroFeedIndex)
        open_one_hero_feed_after_login();
    // Raised after every choice so the menu stays above the pages.
    view()->bring_subview_to_front(view_foot_);
}

void WHeroDetailViewController::open_guides() {
    auto navigation = navigation_controller();
    if (!navigation)
        return;
    auto guides = std::make_shared<WComGLViewController>();
    guides->setup_type(lx::Record::string(*dic_hero_, "channelid"),
                       WComGLViewController::kHeroGuidesKind);
    navigation->push(guides, true);
}

void WHeroDetailViewController::open_videos() {
    auto navigation = navigation_controller();
    if (!navigation)
        return;
    auto videos = std::make_shared<WVideoListViewController>();
    videos->setup_type({"王者荣耀", safe_html_to_text(lx::Record::string(*dic_hero_, "name"))}, 1);
    navigation->push(videos, true);
}

void WHeroDetailViewController::open_one_hero_feed_after_login() {
    auto app = WGlobalDataMng::shareInstance().get_app_delegate();
    if (!app)
        return;
    // Held weakly so a pending login doesn't keep the screen alive; if the screen is gone when the
    // login completes, nothing opens.
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    app->after_login(shared_from_this(), [weak] {
        if (auto self = std::static_pointer_cast<WHeroDetailViewController>(weak.lock()))
            self->show_one_hero_feed();
    });
}

void WHeroDetailViewController::show_one_hero_feed() {
    auto navigation = navigation_controller();
    auto app = WGlobalDataMng::shareInstance().get_app_delegate();
    // Both are checked again because this runs later, once the login has completed.
    if (!navigation || !app)
        return;
    // The app delegate may answer no screen, in which case nothing is pushed.
    if (auto posts = app->make_hero_posts_screen(dic_hero_))
        navigation->push(posts, true);
}

void WHeroDetailViewController::show_tab(int index) {
    // Only the three page indices switch tabs; any other index leaves the menu colours untouched.
    if (index < 0 || index >= kPageCount)
        return;
    for (int i = 0; i < static_cast<int>(array_foot_menu_.size()); ++i) {
        if (auto tile = view_foot_->view_with_tag(kTileTag + i))
            tile->set_background_color(i == index ? WHeroDetailPage::kAccent
                                                  : WHeroDetailPage::kTextGrey);
    }
    // The skill and build pages are built and drawn on first visit only, then kept; the main page
    // exists from setup_view.
    if (index == 1 && !tab_sv_skill_)
        init_skill_tab();
    if (index == 2 && !tab_sv_item_)
        init_item_tab();
    // Only the page at the index stays visible; pages not yet built are skipped.
    tab_sv_main_->set_hidden(index != 0);
    if (tab_sv_skill_)
        tab_sv_skill_->set_hidden(index != 1);
    if (tab_sv_item_)
        tab_sv_item_->set_hidden(index != 2);
}

lx::Rect WHeroDetailViewController::page_frame() const {
    // Pages fill the screen width between the navigation bar and the bottom bar.
    return lx::Rect(0, kNavBarHeight, kWScreenW, kWScreenH - kNavBarHeight - kBottomBarHeight);
}

template <class Page>
std::shared_ptr<Page> WHeroDetailViewController::make_page() {
    // Each page gets the same shared hero record and online entry, with this controller as its
    // delegate, which the page holds weakly.
    auto page = lx::View::make<Page>(page_frame(),
                                     WHeroDetailSource{dic_hero_, dic_KX_hero_detail_, hero_key_},
                                     std::static_pointer_cast<WHeroDetailPageDelegate>(self_ref()));
    view()->add_subview(page);
    // Drawn once here, right after it joins the view; show_tab only hides and shows pages
    // afterwards.
    page->draw_page();
    // The foot menu floats above every page.
    if (view_foot_)
        view()->bring_subview_to_front(view_foot_);
    return page;
}

void WHeroDetailViewController::init_main_tab() {
    tab_sv_main_ = make_page<WHeroDetailMainPage>();
}

void WHeroDetailViewController::init_skill_tab() {
    tab_sv_skill_ = make_page<WHeroDetailSkillPage>();
}

void WHeroDetailViewController::init_item_tab() {
    tab_sv_item_ = make_page<WHeroDetailBuildPage>();
}

void WHeroDetailViewController::actionClickHero(WImageButton& button) {
    // Hero, item and rune buttons carry their key as text; a button carrying anything else does
    // nothing.
    const std::string* key = button.o_data_as<std::string>();
    if (!key)
        return;
    WDetailOpening::push_hero_detail(navigation_controller(),
                                     WHeroDataMng::shareInstance().get_hero(*key));
}

void WHeroDetailViewController::actionClickItem(WImageButton& button) {
    if (const std::string* key = button.o_data_as<std::string>())
        WDetailOpening::push_item_detail(navigation_controller(),
                                         WItemDataMng::shareInstance().get_item(*key));
}

void WHeroDetailViewController::actionClickRune(WImageButton& button) {
    if (const std::string* key = button.o_data_as<std::string>())
        WDetailOpening::push_rune_detail(navigation_controller(),
                                         WRuneDataMng::shareInstance().get_rune(*key));
}

void WHeroDetailViewController::actionClickSkin(WImageButton& button) {
    const nlohmann::json* entry = button.o_data_as<nlohmann::json>();
    if (!entry)
        return;
    // Skin buttons carry the skin's JSON entry; if it yields no photos, the browser isn't opened.
    auto photos = WSkinBrowser::photos_of(*entry);
    if (photos.empty())
        return;
    // Stored before presenting because the browser reads the photos back through the two delegate
    // methods below.
    array_skins_ = std::move(photos);
    WSkinBrowser::present(*this, std::static_pointer_cast<lx::PhotoBrowserDelegate>(self_ref()));
}

void WHeroDetailViewController::action_fav(lx::Button& button) {
    // The new state is saved through the hero data manager before the button is redrawn from it.
    is_fav_ = !is_fav_;
    WHeroDataMng::shareInstance().set_fav_hero_add(hero_key_, is_fav_);
    _draw_fav_btn_state(button);
}

void WHeroDetailViewController::_draw_fav_btn_state(lx::Button& button) {
    button.set_image(WImageMgr::com_image(is_fav_ ? "icon_fav.png" : "icon_unfav.png"));
}

std::size_t WHeroDetailViewController::numberOfPhotosInPhotoBrowser(lx::PhotoBrowser&) {
    return array_skins_.size();
}

lx::PhotoBrowserPhotoRef WHeroDetailViewController::photoBrowser_photoAtIndex(lx::PhotoBrowser&,
                                                                              std::size_t index) {
    // An index past the list answers null rather than reading out of range.
    return index < array_skins_.size() ? array_skins_[index] : nullptr;
}

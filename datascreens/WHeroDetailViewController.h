#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "datascreens/WHeroDetailPageDelegate.h"
#include "platform/widgets/PhotoBrowserDelegate.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class Control;
class View;
}  // namespace lx
class WHeroDetailBuildPage;
class WHeroDetailMainPage;
class WHeroDetailSkillPage;

// One hero: the main page (portrait, prices, change log, growth, attributes, related heroes,
// skins, reviews, tips, story), the skill page and the build page, switched by a floating menu
// of six circles above the bottom bar. The opener sets the record before the view loads and
// pushes the screen. The skill and build pages are made the first time they are asked for and
// then only shown and hidden; nothing is redrawn while the screen lives.
class WHeroDetailViewController : public WBaseViewController,
                                  public WHeroDetailPageDelegate,
                                  public lx::PhotoBrowserDelegate {
public:
    WHeroDetailViewController();
    ~WHeroDetailViewController() override;

    const char* class_name() const override { return "WHeroDetailViewController"; }

    // The hero shown; set before the view loads.
    const std::shared_ptr<const nlohmann::json>& dic_hero() const { return dic_hero_; }
    void set_dic_hero(std::shared_ptr<const nlohmann::json> hero);

    bool is_fav() const { return is_fav_; }
    const std::string& hero_key() const { return hero_key_; }
    const std::shared_ptr<const nlohmann::json>& dic_KX_hero_detail() const {
        return dic_KX_hero_detail_;
    }
    const std::shared_ptr<WHeroDetailMainPage>& tab_sv_main() const { return tab_sv_main_; }
    const std::shared_ptr<WHeroDetailSkillPage>& tab_sv_skill() const { return tab_sv_skill_; }
    const std::shared_ptr<WHeroDetailBuildPage>& tab_sv_item() const { return tab_sv_item_; }
    const std::shared_ptr<lx::View>& view_foot() const { return view_foot_; }
    const std::vector<std::string>& array_foot_menu() const { return array_foot_menu_; }
    const std::vector<lx::PhotoBrowserPhotoRef>& array_skins() const { return array_skins_; }

    void setup_view();
    void init_foot_menu();
    // The foot menu's buttons: 0 to 2 switch the pages, 3 ("攻") pushes the hero's guide list,
    // 4 ("视") its video list and 5 ("原") its posts, through the community's login gate. The
    // bar stays on top.
    void actionClickMenu(lx::Control& sender);
    // Pushes the guides of the hero's channel id (WComGLViewController, kind 7).
    void open_guides();
    // Pushes the videos found with the game's name and the hero's name.
    void open_videos();
    // "原": the hero's own posts.
    void show_one_hero_feed();
    // The posts, at once when a community user is logged in, else once a login succeeds.
    void open_one_hero_feed_after_login();
    // 0 main, 1 skills, 2 build; anything else does nothing.
    void show_tab(int index);

    void init_main_tab();
    void init_skill_tab();
    void init_item_tab();

    // WHeroDetailPageDelegate
    void actionClickHero(WImageButton& button) override;
    // The item (rune) of the button's key opens its detail; a key no record has, nothing.
    void actionClickItem(WImageButton& button) override;
    void actionClickRune(WImageButton& button) override;
    void actionClickSkin(WImageButton& button) override;
    void action_fav(lx::Button& button) override;
    void _draw_fav_btn_state(lx::Button& button) override;

    // PhotoBrowserDelegate, over the pictures of the skin tapped last.
    std::size_t numberOfPhotosInPhotoBrowser(lx::PhotoBrowser& browser) override;
    lx::PhotoBrowserPhotoRef photoBrowser_photoAtIndex(lx::PhotoBrowser& browser,
                                                       std::size_t index) override;

    // Foot-menu tiles carry these tags plus their index.
    static constexpr int kTileTag = 100;
    static constexpr int kLabelTag = 200;
    static constexpr int kButtonTag = 300;

protected:
    void view_did_load() override;

private:
    // The frame every page takes: between the navigation bar and the bottom bar.
    lx::Rect page_frame() const;
    template <class Page>
    std::shared_ptr<Page> make_page();
    std::shared_ptr<WHeroDetailViewController> self_ref();

    bool is_fav_ = false;
    std::shared_ptr<const nlohmann::json> dic_hero_;
    std::string hero_key_;
    std::shared_ptr<const nlohmann::json> dic_KX_hero_detail_;
    std::shared_ptr<WHeroDetailMainPage> tab_sv_main_;
    std::shared_ptr<WHeroDetailSkillPage> tab_sv_skill_;
    std::shared_ptr<WHeroDetailBuildPage> tab_sv_item_;
    std::shared_ptr<lx::View> view_foot_;
    std::vector<std::string> array_foot_menu_;
    std::vector<lx::PhotoBrowserPhotoRef> array_skins_;
};

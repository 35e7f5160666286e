/*
 * Exercises the base screen through a sample subclass that builds the title bar, an optional back
 * button, the bottom bar and a banner in view_did_load. The fixture shows a screen as the root of
 * a base navigation controller or pushed over a plain root, settling after each step so frames and
 * bar state are final. Tests check frames and colours, and back for pushed and presented screens.
 * They also cover the system bar across pushes, pops and presentations, banner choice and counting
 * by configuration, and the camera and library queries under each authorization status.
 */
#include <memory>
#include <string>

#include "platform/photos/AssetsLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "tests/app/AppUiTest.h"
#include "tests/support/AppHomeTest.h"
#include "toolkit/WBaseNavigationController.h"
#include "toolkit/WBaseViewController.h"

using nlohmann::json;

namespace {

// A screen laid out the way the makers' screens are.
class SampleScreen : public WBaseViewController {
public:
    // The defaults give a titled screen with a back button; nullopt leaves the title empty and
    // false leaves the button out.
    explicit SampleScreen(std::optional<std::string> title = "英雄", bool back = true)
        : title_(std::move(title)), back_(back) {}

    // Read in view_did_load, so it must be set before the view is first asked for.
    bool show_ad = true;

protected:
    void view_did_load() override {
        WBaseViewController::view_did_load();
        setupNavBarView(title_);
        if (back_)
            setupLeftBtn();
        // The wish for an ad is given before the bottom banner is set up; with show_ad false the
        // tests expect no banner but still a bottom bar.
        set_need_show_ad(show_ad);
        setup_bottom_banner();
    }

private:
    std::optional<std::string> title_;
    bool back_;
};

class BaseScreenTest : public AppUiTest {
protected:
    // The screen becomes the navigation root, so its own bar takes the place of the system one;
    // settle lets layout and the status bar update before the checks.
    std::shared_ptr<SampleScreen> show_in_navigation(std::shared_ptr<SampleScreen> screen) {
        navigation_ = std::make_shared<WBaseNavigationController>(screen);
        window().set_root_view_controller(navigation_);
        settle();
        return screen;
    }

    // The screen pushed over a plain root, which shows the navigation controller's own bar.
    std::shared_ptr<SampleScreen> push_over_plain_root(std::shared_ptr<SampleScreen> screen) {
        navigation_ = std::make_shared<WBaseNavigationController>(lx::ViewController::make());
        window().set_root_view_controller(navigation_);
        settle();
        navigation_->push(screen, false);
        settle();
        return screen;
    }

    std::shared_ptr<WBaseNavigationController> navigation_;
};

TEST_F(BaseScreenTest, BarsHaveTheirFramesColoursAndTexts) {
    auto screen = show_in_navigation(std::make_shared<SampleScreen>());
    auto bar = screen->navBarView();
    ASSERT_TRUE(bar);
    // Frames are in points on the phone's 375 by 667 window; the bar is 44 high at the top.
    EXPECT_EQ(bar->frame(), lx::Rect(0, 0, 375, 44));
    EXPECT_EQ(bar->background_color(), lx::Color::rgb255(80, 80, 80));
    EXPECT_EQ(screen->label_title()->frame(), lx::Rect(0, 13.5, 375, 18));
    EXPECT_EQ(screen->label_title()->text(), "英雄");
    EXPECT_EQ(screen->label_title()->text_color(), lx::Color::white());

    // The back button is the bar's last subview; without it the bar holds a single subview, as the
    // next test checks.
    auto back = std::dynamic_pointer_cast<lx::Button>(bar->subviews().back());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame(), lx::Rect(0, 0, 70, 44));
    ASSERT_EQ(back->subviews().size(), 1u);
    EXPECT_EQ(back->subviews()[0]->frame(), lx::Rect(10, 7, 30, 30));

    auto bottom = screen->bottomBarView();
    ASSERT_TRUE(bottom);
    // The bottom bar sits at 667 - 50 = 617, on the window's bottom edge.
    EXPECT_EQ(bottom->frame(), lx::Rect(0, 617, 375, 50));
    EXPECT_EQ(bottom->background_color(), lx::Color::rgb255(80, 80, 80));
    auto name = std::dynamic_pointer_cast<lx::Label>(driver().find_text("灵犀宝"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->frame(), lx::Rect(0, 10, 375, 18));
    EXPECT_EQ(name->text_color(), WBaseViewController::accent_color());
    EXPECT_TRUE(driver().is_visible(*name));

    // The screen fills the window: the system bar is hidden while it shows.
    EXPECT_TRUE(navigation_->is_navigation_bar_hidden());
    // With the system bar hidden, the view starts at 0 and takes all 667 points.
    EXPECT_EQ(screen->view()->frame(), lx::Rect(0, 0, 375, 667));
    EXPECT_TRUE(screen->prefers_status_bar_hidden());
    EXPECT_TRUE(screen->is_portrait_only());
    EXPECT_TRUE(application().is_status_bar_hidden());
}

TEST_F(BaseScreenTest, NoTitleShowsAnEmptyTitle) {
    auto screen = show_in_navigation(std::make_shared<SampleScreen>(std::nullopt, false));
    EXPECT_EQ(screen->label_title()->text(), "");
    // Only one subview is left in the bar when no back button is asked for.
    EXPECT_EQ(screen->navBarView()->subviews().size(), 1u);
}

TEST_F(BaseScreenTest, BackPopsAPushedScreenAndDismissesAPresentedOne) {
    auto root = show_in_navigation(std::make_shared<SampleScreen>("根", false));
    auto pushed = std::make_shared<SampleScreen>("详情");
    navigation_->push(pushed, false);
    settle();
    // Tapping back on a pushed screen pops to the root.
    ASSERT_TRUE(driver().tap(pushed->navBarView()->subviews().back()));
    settle();
    EXPECT_EQ(navigation_->top_view_controller(), root);

    auto presented = std::make_shared<SampleScreen>("网页");
    // Marked this way, the screen's back dismisses it instead of popping.
    presented->set_is_model_vc(true);
    root->present(presented, false);
    settle();
    ASSERT_EQ(root->presented_view_controller(), presented);
    ASSERT_TRUE(driver().tap(presented->navBarView()->subviews().back()));
    settle();
    EXPECT_EQ(root->presented_view_controller(), nullptr);
}

TEST_F(BaseScreenTest, SystemBarStateComesBackWhenTheScreenLeaves) {
    auto root = show_in_navigation(std::make_shared<SampleScreen>("根", false));
    // The root's own bar shows, so the system bar is hidden; a plain screen pushed over it gets
    // the system bar, and popping hides it again.
    EXPECT_FALSE(root->hidden_nav());
    auto plain = std::make_shared<lx::ViewController>();
    navigation_->push(plain, false);
    settle();
    EXPECT_FALSE(navigation_->is_navigation_bar_hidden());
    navigation_->pop(false);
    settle();
    EXPECT_TRUE(navigation_->is_navigation_bar_hidden());
}

TEST_F(BaseScreenTest, APresentationOverTheScreenLeavesItsBarsInPlace) {
    auto screen = push_over_plain_root(std::make_shared<SampleScreen>());
    ASSERT_FALSE(screen->hidden_nav());
    auto system_bar = navigation_->navigation_bar();
    auto expect_in_place = [&](const char* when) {
        EXPECT_TRUE(system_bar->is_hidden()) << when;
        EXPECT_EQ(screen->view()->frame(), lx::Rect(0, 0, 375, 667)) << when;
    };

    auto cover = lx::ViewController::make();
    cover->set_modal_transition_style(lx::ModalTransitionStyle::CrossDissolve);
    screen->present(cover, true);
    // Part way into the fade the screen is still in the window, so the bars are checked
    // mid-transition.
    driver().advance(0.15);
    ASSERT_TRUE(screen->view()->window());
    expect_in_place("fading in");
    settle();
    expect_in_place("covered");

    cover->dismiss(true);
    driver().advance(0.15);
    // Part way through the fade out, the cover is still in the window.
    ASSERT_TRUE(cover->view()->window());
    expect_in_place("fading out");
    settle();
    expect_in_place("shown again");

    // The bar as it was before the screen first showed, not as the presentation left it.
    navigation_->pop(false);
    settle();
    // The plain root was first shown with the system bar, so it shows again.
    EXPECT_FALSE(system_bar->is_hidden());
}

TEST_F(BaseScreenTest, AScreenPoppedUnderAPresentationGivesTheBarBack) {
    push_over_plain_root(std::make_shared<SampleScreen>());
    // The presentation covers the navigation controller itself, so the pop happens while the
    // screen is hidden beneath it.
    navigation_->present(lx::ViewController::make(), false);
    settle();
    navigation_->pop(false);
    settle();
    navigation_->dismiss(false);
    settle();
    EXPECT_FALSE(navigation_->is_navigation_bar_hidden());
    // Back on the plain root under a visible bar: 44 points down, 667 - 44 = 623 high.
    EXPECT_EQ(navigation_->top_view_controller()->view()->frame(), lx::Rect(0, 44, 375, 623));
}

TEST_F(BaseScreenTest, BannersAlternateWhenBothNetworksAreOn) {
    configure({{"ios_show_baidu_ad", "YES"}, {"ios_show_qq_ad", "YES"}});
    std::vector<std::string> kinds;
    for (int i = 0; i < 3; ++i) {
        auto screen = std::make_shared<SampleScreen>();
        // Asking for the view loads it, which builds the banner without showing the screen.
        screen->view();
        ASSERT_TRUE(screen->banner_view());
        kinds.push_back(screen->banner_view()->class_name());
        if (i == 1) {
            // The QQ banner keeps its own width on every screen.
            EXPECT_EQ(screen->banner_view()->frame(), lx::Rect(0, 0, 320, 50));
        } else {
            EXPECT_EQ(screen->banner_view()->frame(), lx::Rect(0, 0, 375, 50));
        }
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"BaiduBannerAd", "QQBannerAd", "BaiduBannerAd"}));
}

TEST_F(BaseScreenTest, NoBannerWhenOffOrNotWanted) {
    configure({{"ios_show_baidu_ad", "NO"}, {"ios_show_qq_ad", "NO"}});
    auto off = std::make_shared<SampleScreen>();
    off->view();
    EXPECT_FALSE(off->banner_view());

    configure({{"ios_show_baidu_ad", "YES"}});
    WGlobalDataMng::shareInstance().init_KX_import_para();
    auto unwanted = std::make_shared<SampleScreen>();
    // Set before view() so that view_did_load sees it; the bottom bar is still built.
    unwanted->show_ad = false;
    unwanted->view();
    EXPECT_FALSE(unwanted->banner_view());
    EXPECT_TRUE(unwanted->bottomBarView());
}

TEST_F(BaseScreenTest, ABannerWithoutAddressShowsNothingAndLeavesTheName) {
    configure({{"ios_show_baidu_ad", "YES"}, {"ios_show_qq_ad", "NO"}});
    auto screen = show_in_navigation(std::make_shared<SampleScreen>());
    auto banner = screen->banner_view();
    ASSERT_TRUE(banner);
    // No address is configured, so nothing arrives: no banner content, no subviews and no show
    // event.
    EXPECT_FALSE(banner->banner());
    EXPECT_TRUE(banner->subviews().empty());
    EXPECT_TRUE(driver().is_visible(*driver().find_text("灵犀宝")));
    EXPECT_TRUE(analytics_events().empty());
}

TEST_F(BaseScreenTest, ShownAndTappedBannersAreCountedPerNetwork) {
    // Each network's address points at its own path on the test server, so each fetch returns
    // known text and a known click link.
    server_.serve("/baidu",
                  json{{"text", "百度广告"}, {"click_url", "https://ad.example/b"}}.dump());
    server_.serve("/qq", json{{"text", "腾讯广告"}, {"click_url", "https://ad.example/q"}}.dump());
    lx::Settings::shared().set("baidu_ad_url", server_.url("/baidu"));
    lx::Settings::shared().set("qq_ad_url", server_.url("/qq"));
    configure({{"ios_show_baidu_ad", "YES"}, {"ios_show_qq_ad", "YES"}});

    auto first = show_in_navigation(std::make_shared<SampleScreen>("一"));
    // The fetch ends on another thread; wait_until runs the main queue until the banner lands.
    ASSERT_TRUE(wait_until([&] { return first->banner_view()->banner().has_value(); }));
    EXPECT_EQ(first->banner_view()->banner()->text, "百度广告");
    EXPECT_TRUE(driver().is_visible(*driver().find_text("百度广告")));
    // A tap counts a click and opens the link, which the application records.
    ASSERT_TRUE(driver().tap_text("百度广告"));

    auto second = std::make_shared<SampleScreen>("二");
    // The second screen takes the other network, as the alternation test shows.
    navigation_->push(second, false);
    settle();
    ASSERT_TRUE(wait_until([&] { return second->banner_view()->banner().has_value(); }));
    ASSERT_TRUE(driver().tap_text("腾讯广告"));

    EXPECT_EQ(analytics_events(), (std::vector<std::string>{"baidu_ad_show", "baidu_ad_click",
                                                            "qq_ad_show", "qq_ad_click"}));
    EXPECT_EQ(application().opened_urls(),
              (std::vector<std::string>{"https://ad.example/b", "https://ad.example/q"}));
}

using Source = WBaseViewController::SourceType;

class WBaseViewControllerTest : public lx::test::AppHomeTest {
protected:
    // The authorization status set by a test is cleared so the next test sees the default.
    void TearDown() override {
        lx::AssetsLibrary::set_authorization_status(std::nullopt);
        AppHomeTest::TearDown();
    }
};

// This machine has no camera; its photo library keeps photos and videos.
TEST_F(WBaseViewControllerTest, CameraAndPhotoLibraryQueries) {
    EXPECT_FALSE(WBaseViewController::isCameraAvailable());
    EXPECT_FALSE(WBaseViewController::isRearCameraAvailable());
    EXPECT_FALSE(WBaseViewController::isFrontCameraAvailable());
    EXPECT_FALSE(WBaseViewController::doesCameraSupportTakingPhotos());
    EXPECT_TRUE(WBaseViewController::isPhotoLibraryAvailable());
    EXPECT_TRUE(WBaseViewController::canUserPickVideosFromPhotoLibrary());
    EXPECT_TRUE(WBaseViewController::canUserPickPhotosFromPhotoLibrary());

    struct Case {
        std::string media_type;
        Source source;
        bool offered;
    };
    // Every camera source is refused because this machine has none; an empty, unknown or truncated
    // type is refused from the library too.
    for (const Case& c : {Case{"", Source::PhotoLibrary, false}, Case{"", Source::Camera, false},
                          Case{"public.image", Source::SavedPhotosAlbum, true},
                          Case{"public.movie", Source::PhotoLibrary, true},
                          Case{"public.image", Source::Camera, false},
                          Case{"public.audio", Source::PhotoLibrary, false},
                          Case{"public.imag", Source::PhotoLibrary, false}}) {
        EXPECT_EQ(WBaseViewController::cameraSupportsMedia_sourceType(c.media_type, c.source),
                  c.offered)
            << "\"" << c.media_type << "\" from " << static_cast<int>(c.source);
    }

    // A denial can be undone in the settings: the library still counts. Restricted, it is gone.
    lx::AssetsLibrary::set_authorization_status(lx::AuthorizationStatus::Denied);
    EXPECT_TRUE(WBaseViewController::isPhotoLibraryAvailable());
    lx::AssetsLibrary::set_authorization_status(lx::AuthorizationStatus::Restricted);
    // Restricted access also turns off photo picking and the saved-album image check.
    EXPECT_FALSE(WBaseViewController::isPhotoLibraryAvailable());
    EXPECT_FALSE(WBaseViewController::canUserPickPhotosFromPhotoLibrary());
    EXPECT_FALSE(WBaseViewController::cameraSupportsMedia_sourceType("public.image",
                                                                     Source::SavedPhotosAlbum));
}

}  // namespace

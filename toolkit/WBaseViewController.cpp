/*
 * Base for the app's screens. It hides the status bar, locks to portrait, and hides the navigation
 * bar while it shows, restoring the earlier state on leaving. hidden_nav_ holds that state and
 * keeps_nav_hidden_ tells a covered screen from one that really left. It builds its own top bar
 * (title, back button, settings gear) and a bottom bar with the product name and, when
 * need_show_ad_ is set, a banner from the network that WGlobalDataMng::show_ad_type names. The
 * banner callbacks each log one analytics event. The camera and library queries reduce to a list
 * of media types per source.
 */
#include "toolkit/WBaseViewController.h"

#include <algorithm>

#include "gamedata/WAppScreens.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WImageMgr.h"
#include "platform/graphics/Font.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "services/AnalyticsService.h"

namespace {

// Text shown centred in the bottom bar.
constexpr const char* product_name = "灵犀宝";
constexpr const char* back_icon_name = "icon_white_left.png";

// WGlobalDataMng::show_ad_type answers the network by number.
constexpr int ad_type_baidu = 1;
// show_ad_type values other than these two add no banner.
constexpr int ad_type_qq = 2;

}  // namespace

lx::Color WBaseViewController::bar_color() {
    // The same grey fills both the top and bottom bars.
    return lx::Color::rgb255(80, 80, 80);
}

lx::Color WBaseViewController::accent_color() {
    return lx::Color::rgb(0.8, 0.32941, 0.15686);
}

WBaseViewController::WBaseViewController()
    : kWScreenW(WComFunc::screen_w()), kWScreenH(WComFunc::screen_h()) {
    set_prefers_status_bar_hidden(true);
    set_portrait_only(true);
}

WBaseViewController::~WBaseViewController() = default;

void WBaseViewController::view_did_load() {
    lx::ViewController::view_did_load();
    // Views already span the whole screen here; only the status bar needs hiding.
    lx::Application::shared()->set_status_bar_hidden(true, true);
}

void WBaseViewController::view_will_appear(bool animated) {
    if (auto navigation = navigation_controller()) {
        // Back from under a presentation the bar is still the one this screen hid: hidden_nav
        // keeps the state from before it first showed.
        if (!keeps_nav_hidden_)
            hidden_nav_ = navigation->is_navigation_bar_hidden();
        // The flag is cleared on every appearance, so the preserved state is used once per return
        // from a presentation.
        keeps_nav_hidden_ = false;
        navigation->set_navigation_bar_hidden(true, false);
    }
    lx::ViewController::view_will_appear(animated);
}

void WBaseViewController::view_did_appear(bool animated) {
    auto& global = WGlobalDataMng::shareInstance();
    // Only the tab's main screen shows the tab bar; view_did_disappear hides it again for the same
    // screen.
    if (global.is_main_vc(this))
        global.set_tabbar_hide(false);
    lx::ViewController::view_did_appear(animated);
}

// A screen that stays on top of its stack (a presentation fading in over it, its stack going
// out of sight) keeps the bar hidden: showing it would push the screen down 44 points and put
// the system bar over it for as long as it can still be seen.
void WBaseViewController::view_will_disappear(bool animated) {
    if (auto navigation = navigation_controller()) {
        if (navigation->top_view_controller().get() == this)
            keeps_nav_hidden_ = true;
        else
            navigation->set_navigation_bar_hidden(hidden_nav_, false);
    }
    lx::ViewController::view_will_disappear(animated);
}

void WBaseViewController::view_did_disappear(bool animated) {
    lx::ViewController::view_did_disappear(animated);
    auto& global = WGlobalDataMng::shareInstance();
    if (global.is_main_vc(this))
        global.set_tabbar_hide(true);
}

// Popped while out of sight, the screen hears no will-disappear: it gives the bar back here.
void WBaseViewController::will_move_to_parent(const std::shared_ptr<lx::ViewController>& parent) {
    lx::ViewController::will_move_to_parent(parent);
    // Acts only on removal (null parent) of a screen still flagged as covered, and resets the flag
    // before restoring so it happens once.
    if (parent || !keeps_nav_hidden_)
        return;
    keeps_nav_hidden_ = false;
    if (auto navigation = navigation_controller())
        navigation->set_navigation_bar_hidden(hidden_nav_, false);
}

void WBaseViewController::setupNavBarView(const std::optional<std::string>& title) {
    // The bar must exist before setupLeftBtn or setupSettingBtn, which return early without it.
    // Interaction is enabled so the buttons added to it receive taps.
    navBarView_ = lx::View::make<lx::ImageView>(lx::Rect(0, 0, kWScreenW, kNavBarHeight));
    navBarView_->set_background_color(bar_color());
    navBarView_->set_user_interaction_enabled(true);
    view()->add_subview(navBarView_);

    label_title_ = lx::View::make<lx::Label>(lx::Rect(0, 13.5, kWScreenW, 18));
    label_title_->set_background_color(lx::Color::clear());
    label_title_->set_text_color(lx::Color::white());
    label_title_->set_font(lx::Font::system(17));
    label_title_->set_text_alignment(lx::TextAlignment::Center);
    // A missing title shows as empty text.
    label_title_->set_text(title.value_or(""));
    navBarView_->add_subview(label_title_);
}

void WBaseViewController::setupLeftBtn() {
    if (!navBarView_)
        return;
    auto button = lx::View::make<lx::Button>(lx::Rect(0, 0, 70, kNavBarHeight));
    button->set_background_color(lx::Color::clear());
    button->set_content_horizontal_alignment(lx::ContentHorizontalAlignment::Left);
    // The title is two spaces, so the button's own text takes space while the arrow image sits at
    // (10, 7).
    button->set_title("  ");
    button->set_title_color(lx::Color::white());
    button->set_title_font(lx::Font::system(15));
    auto icon = lx::View::make<lx::ImageView>(lx::Rect(10, 7, 30, 30),
                                              WImageMgr::com_image(back_icon_name));
    button->add_subview(icon);
    // Capturing weakly means the button, which lives in this screen's view tree, does not keep the
    // screen alive after dismissal.
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
        if (auto self = std::static_pointer_cast<WBaseViewController>(weak.lock()))
            self->actionLeft(sender);
    });
    navBarView_->add_subview(button);
}

void WBaseViewController::setupSettingBtn() {
    if (!navBarView_)
        return;
    // Positions are taken from the right edge. At 320 points, the icon spans 285 to 310 and the
    // 40-point tap area spans 275 to 315, covering it with a larger target.
    const double width = navBarView_->bounds().width();
    navBarView_->add_subview(lx::View::make<lx::ImageView>(
        lx::Rect(width - 35, 3, 25, 25), WImageMgr::com_image("btn_setting.png")));
    auto gear = lx::View::make<lx::Button>(lx::Rect(width - 45, 3, 40, 40));
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    gear->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto self = std::static_pointer_cast<WBaseViewController>(weak.lock()))
            self->pushSettings();
    });
    navBarView_->add_subview(gear);
}

void WBaseViewController::pushSettings() {
    auto navigation = navigation_controller();
    auto app = WGlobalDataMng::shareInstance().get_app_delegate();
    // Needs both a navigation stack and the app delegate. A null settings screen pushes nothing.
    if (!navigation || !app)
        return;
    if (auto settings = app->make_settings_screen())
        navigation->push(settings, true);
}

void WBaseViewController::actionLeft(lx::Control& /*sender*/) {
    // A presented screen is dismissed; a pushed one is popped from its stack.
    if (is_model_vc_) {
        dismiss(true);
        return;
    }
    if (auto navigation = navigation_controller())
        navigation->pop(true);
}

void WBaseViewController::setup_bottom_banner() {
    // The ad frame is local to the bottom bar, at its origin and the bar's full size.
    lx::Rect bounds(0, 0, kWScreenW, kBottomBarHeight);
    bottomBarView_ = lx::View::make<lx::ImageView>(
        lx::Rect(0, kWScreenH - kBottomBarHeight, kWScreenW, kBottomBarHeight));
    bottomBarView_->set_background_color(bar_color());
    bottomBarView_->set_user_interaction_enabled(true);
    view()->add_subview(bottomBarView_);

    auto name = lx::View::make<lx::Label>(lx::Rect(0, 10, kWScreenW, 18));
    name->set_background_color(lx::Color::clear());
    name->set_font(lx::Font::bold_system(18));
    name->set_text_color(accent_color());
    name->set_text_alignment(lx::TextAlignment::Center);
    name->set_number_of_lines(1);
    name->set_text(product_name);
    bottomBarView_->add_subview(name);

    // The product name is added before this check, so it shows with or without an ad.
    if (!need_show_ad_)
        return;
    auto& global = WGlobalDataMng::shareInstance();
    switch (global.show_ad_type()) {
        case ad_type_baidu:
            setup_baidu_banner_frame_slot_id(bottomBarView_, bounds, global.get_baidu_tag());
            break;
        case ad_type_qq:
            setup_qq_banner_frame_slot_id(bottomBarView_, bounds, global.get_qq_tag());
            break;
        default:
            break;
    }
}

void WBaseViewController::setup_baidu_banner_frame_slot_id(const std::shared_ptr<lx::View>& parent,
                                                           lx::Rect frame,
                                                           const std::string& ad_unit_tag) {
    // shared_from_this requires the screen to be owned by a shared_ptr, and the banner gets only a
    // weak delegate.
    auto self = std::static_pointer_cast<WBaseViewController>(shared_from_this());
    auto banner = lx::View::make<BaiduBannerAd>(
        BaiduBannerAdType::Banner, frame, std::weak_ptr<BaiduBannerAdDelegate>(self), ad_unit_tag);
    banner_view_ = banner;
    parent->add_subview(banner);
    banner->start();
}

void WBaseViewController::setup_qq_banner_frame_slot_id(const std::shared_ptr<lx::View>& parent,
                                                        lx::Rect /*frame*/,
                                                        const std::string& placement_id) {
    auto self = std::static_pointer_cast<WBaseViewController>(shared_from_this());
    // The passed frame is ignored: this banner uses its own width at the bar's origin. The
    // delegate and settings are set before load_ad_and_show, which runs last.
    auto banner = lx::View::make<QQBannerAd>(lx::Rect(0, 0, kQQBannerWidth, kBottomBarHeight),
                                             get_qq_ad_key(), placement_id);
    banner_view_ = banner;
    parent->add_subview(banner);
    banner->set_delegate(std::weak_ptr<QQBannerAdDelegate>(self));
    banner->set_current_view_controller(self);
    banner->set_refresh_interval(kBannerRefreshSeconds);
    banner->set_uses_location(false);
    banner->load_ad_and_show();
}

std::string WBaseViewController::get_qq_ad_key() {
    return WGlobalDataMng::shareInstance().get_qq_key();
}

std::string WBaseViewController::baidu_publisher_id() {
    return WGlobalDataMng::shareInstance().get_baidu_key();
}

void WBaseViewController::baidu_banner_did_impress(BaiduBannerAd&) {
    // Each banner callback logs a single event named for its network and action.
    AnalyticsService::shared().event("baidu_ad_show");
}

void WBaseViewController::baidu_banner_did_click(BaiduBannerAd&) {
    AnalyticsService::shared().event("baidu_ad_click");
}

void WBaseViewController::qq_banner_did_expose(QQBannerAd&) {
    AnalyticsService::shared().event("qq_ad_show");
}

void WBaseViewController::qq_banner_did_click(QQBannerAd&) {
    AnalyticsService::shared().event("qq_ad_click");
}

// --- Camera and photo library ---

bool WBaseViewController::isCameraAvailable() {
    return lx::CaptureDevice::has_camera();
}

// The platform's camera has no sides: when there is one, it serves as either.
bool WBaseViewController::isRearCameraAvailable() {
    // The same check answers for every camera query.
    return lx::CaptureDevice::has_camera();
}

bool WBaseViewController::isFrontCameraAvailable() {
    return lx::CaptureDevice::has_camera();
}

bool WBaseViewController::doesCameraSupportTakingPhotos() {
    // Photos are possible when the image type is in the camera's list.
    return cameraSupportsMedia_sourceType(kMediaTypeImage, SourceType::Camera);
}

// The library is folders of the app home (AssetsLibrary). It is there unless access to it is
// restricted, which the user cannot change; a denial can be undone in the settings, so the
// library still counts and the reading asks again.
bool WBaseViewController::isPhotoLibraryAvailable() {
    return lx::AssetsLibrary::authorization_status() != lx::AuthorizationStatus::Restricted;
}

bool WBaseViewController::canUserPickVideosFromPhotoLibrary() {
    return cameraSupportsMedia_sourceType(kMediaTypeMovie, SourceType::PhotoLibrary);
}

bool WBaseViewController::canUserPickPhotosFromPhotoLibrary() {
    return cameraSupportsMedia_sourceType(kMediaTypeImage, SourceType::PhotoLibrary);
}

bool WBaseViewController::cameraSupportsMedia_sourceType(const std::string& media_type,
                                                         SourceType source) {
    // An empty media type never matches.
    if (media_type.empty())
        return false;
    // The answer is whether the type appears in the list for that source.
    const auto types = availableMediaTypesForSourceType(source);
    return std::find(types.begin(), types.end(), media_type) != types.end();
}

std::vector<std::string> WBaseViewController::availableMediaTypesForSourceType(SourceType source) {
    // Every source other than Camera is treated as the photo library. When either is unavailable
    // the list is empty, so every media query on it fails.
    const bool there =
        source == SourceType::Camera ? isCameraAvailable() : isPhotoLibraryAvailable();
    if (!there)
        return {};
    // The library lists PNG and JPEG photos and MP4, MOV and M4V videos; a camera takes both.
    return {kMediaTypeImage, kMediaTypeMovie};
}

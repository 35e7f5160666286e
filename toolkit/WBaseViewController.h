#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/ViewController.h"
#include "services/BaiduBannerAd.h"
#include "services/QQBannerAd.h"

namespace lx {
class Control;
class ImageView;
class Label;
class View;
}  // namespace lx

// The base of the makers' screens. A subclass builds its look in view_did_load, after calling
// the base: setupNavBarView with its title, setupLeftBtn unless it is a tab root, setupRightBtn
// where it has a right-hand button, its content between the 44-point bar and (where present)
// the 50-point bottom bar, then setup_bottom_banner where it carries the bottom bar.
//
// The system navigation bar is hidden while the screen shows and goes back to its earlier state
// (hidden_nav) when the screen leaves its stack or another is pushed over it; a presentation over
// the screen leaves it hidden. The shell's tab bar shows on the five tab roots and hides above
// them. Overrides of the appearance calls and of will_move_to_parent must call the base so those
// rules keep working. Portrait only, status bar hidden.
class WBaseViewController : public lx::ViewController,
                            public BaiduBannerAdDelegate,
                            public QQBannerAdDelegate {
public:
    static constexpr double kNavBarHeight = 44;
    static constexpr double kBottomBarHeight = 50;
    static constexpr int kBannerRefreshSeconds = 30;
    // The QQ banner is this wide on every device.
    static constexpr double kQQBannerWidth = 320;

    // The grey of both bars and the app's accent colour.
    static lx::Color bar_color();
    static lx::Color accent_color();

    WBaseViewController();
    ~WBaseViewController() override;

    const char* class_name() const override { return "WBaseViewController"; }

    // Whether setup_bottom_banner adds an ad (yes unless set otherwise before it runs).
    bool need_show_ad() const { return need_show_ad_; }
    void set_need_show_ad(bool show) { need_show_ad_ = show; }
    // Set before a modal presentation: the back button then dismisses instead of popping.
    bool is_model_vc() const { return is_model_vc_; }
    void set_is_model_vc(bool modal) { is_model_vc_ = modal; }
    // Whether the navigation controller's own bar was hidden when this screen was about to show;
    // showing again after a presentation over it leaves it as it was.
    bool hidden_nav() const { return hidden_nav_; }
    void set_hidden_nav(bool hidden) { hidden_nav_ = hidden; }

    const std::shared_ptr<lx::ImageView>& navBarView() const { return navBarView_; }
    const std::shared_ptr<lx::Label>& label_title() const { return label_title_; }
    // The bottom bar and its banner, once setup_bottom_banner has built them.
    const std::shared_ptr<lx::ImageView>& bottomBarView() const { return bottomBarView_; }
    const std::shared_ptr<BannerAdView>& banner_view() const { return banner_view_; }

    // The custom navigation bar with the title (empty when none is given).
    void setupNavBarView(const std::optional<std::string>& title = std::nullopt);
    // The back button at the bar's left, calling actionLeft.
    void setupLeftBtn();
    // Pops the screen, or dismisses it when it was presented (is_model_vc).
    virtual void actionLeft(lx::Control& sender);
    // The gear at the right of a tab root's bar, which pushes the settings screen.
    void setupSettingBtn();
    // Pushes the application's settings screen (WAppScreens), when the app has handed it over.
    void pushSettings();
    // Hooks for a right-hand button; the base adds none and does nothing.
    virtual void setupRightBtn() {}
    virtual void actionRight(lx::Control& /*sender*/) {}

    // The bottom bar with the product name and, when need_show_ad, a banner of the network
    // WGlobalDataMng::show_ad_type chooses.
    void setup_bottom_banner();
    void setup_baidu_banner_frame_slot_id(const std::shared_ptr<lx::View>& parent,
                                          lx::Rect frame,
                                          const std::string& ad_unit_tag);
    // The QQ banner keeps its own 320 x 50 frame whatever frame is given.
    void setup_qq_banner_frame_slot_id(const std::shared_ptr<lx::View>& parent,
                                       lx::Rect frame,
                                       const std::string& placement_id);
    std::string get_qq_ad_key();

    // --- Camera and photo library ---
    // Nothing in the application calls these yet; kept for a screen of the makers' that takes
    // or picks pictures. They answer from the platform's camera (CaptureDevice) and photo
    // library (AssetsLibrary): this machine has no camera, and the library, unless access to
    // it is restricted, keeps photos and videos.
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
    static constexpr const char* kMediaTypeImage = "public.image";
    static constexpr const char* kMediaTypeMovie = "public.movie";

    static bool isCameraAvailable();
    static bool isRearCameraAvailable();
    static bool isFrontCameraAvailable();
    static bool doesCameraSupportTakingPhotos();
    static bool isPhotoLibraryAvailable();
    static bool canUserPickVideosFromPhotoLibrary();
    static bool canUserPickPhotosFromPhotoLibrary();
    // Whether the source offers the media type; an empty type is never offered.
    static bool cameraSupportsMedia_sourceType(const std::string& media_type, SourceType source);
    // The media types a source offers, none when the source is not there.
    static std::vector<std::string> availableMediaTypesForSourceType(SourceType source);

    // BaiduBannerAdDelegate
    std::string baidu_publisher_id() override;
    void baidu_banner_did_impress(BaiduBannerAd&) override;
    void baidu_banner_did_click(BaiduBannerAd&) override;
    // QQBannerAdDelegate
    void qq_banner_did_expose(QQBannerAd&) override;
    void qq_banner_did_click(QQBannerAd&) override;

    void will_move_to_parent(const std::shared_ptr<lx::ViewController>& parent) override;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_appear(bool animated) override;
    void view_will_disappear(bool animated) override;
    void view_did_disappear(bool animated) override;

    // The portrait screen size, taken once when the screen is made.
    const double kWScreenW;
    const double kWScreenH;

private:
    bool need_show_ad_ = true;
    bool is_model_vc_ = false;
    bool hidden_nav_ = false;
    // The screen went out of sight still on top of its stack and left the bar hidden; it gives
    // the bar back to hidden_nav when it leaves the stack.
    bool keeps_nav_hidden_ = false;
    std::shared_ptr<lx::ImageView> navBarView_;
    std::shared_ptr<lx::Label> label_title_;
    std::shared_ptr<lx::ImageView> bottomBarView_;
    std::shared_ptr<BannerAdView> banner_view_;
};

/*
 * Drives WSettingViewController through KXComLoginFixture. Each test pushes the settings screen
 * onto the root navigation stack, taps rows or posts notifications, then checks the account label,
 * the login or logout title, the avatar and the table layout. Logins come from the fixture's
 * login_guest and change CommunitySession's shared login state, which the screen reads.
 */
#include "app/WSettingViewController.h"
#include "community/foundation/KXComLoginViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "community/users/KXComProfileSettingController.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/widgets/ProgressHUD.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/community/foundation/KXComLoginFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UnopenableClientStore.h"

namespace lx::test {
namespace {

class WSettingViewControllerTest : public KXComLoginFixture {
protected:
    // The push is not animated and the UI is settled afterwards, so the screen is loaded and laid
    // out before the caller reads its views.
    std::shared_ptr<WSettingViewController> show_settings() {
        auto settings = ViewController::make<WSettingViewController>();
        root().navigation_controller()->push(settings, false);
        settle();
        return settings;
    }

    // The picture's PNG bytes, so two loads of one file compare equal.
    std::string png(const ImageRef& image) {
        if (!image)
            return {};
        // Every call overwrites the same file in the test home, so each result is read back before
        // the next call. A null image gives an empty text, which the caller rules out for the
        // shown picture.
        auto path = home() / "picture.png";
        EXPECT_TRUE(image->write_png(path.string()));
        return FileSystem::read_file(path, lx::test::kMaxTestFileBytes).value_or("");
    }

    // Answers false when no cell is built for that section and row or the tap does not land. It
    // settles either way, so the next check sees the result.
    bool tap_row(WSettingViewController& settings, int section, int row) {
        auto cell = settings.table()->cell_for_row_at({section, row});
        const bool tapped = cell && driver().tap(cell);
        settle();
        return tapped;
    }
};

// Logged out, the table has two sections. Row 1 of section 0 opens a login screen, and closing it
// without logging in leaves the label on the logged-out text.
TEST_F(WSettingViewControllerTest, LoggedOutRowsStartTheLoginAndALoginRedraws) {
    auto settings = show_settings();
    EXPECT_FALSE(settings->has_login());
    EXPECT_EQ(settings->name_label()->text(), "尚未登录");
    ASSERT_TRUE(driver().find_text(WSettingViewController::loginTitle));
    EXPECT_EQ(settings->table()->number_of_sections(), 2);

    // "修改个人信息" logs in first; closing the login leaves the screen as it was.
    ASSERT_TRUE(tap_row(*settings, 0, 1));
    auto login = top_as<KXComLoginViewController>();
    ASSERT_TRUE(login);
    login->close();
    settle();
    EXPECT_EQ(settings->name_label()->text(), "尚未登录");

    login_guest("峡谷玩家");
    settle();
    // The screen is redrawn by hand after the login, before its label and button title are
    // checked.
    settings->redraw_view();
    EXPECT_TRUE(settings->has_login());
    EXPECT_EQ(settings->name_label()->text(), "峡谷玩家");
    ASSERT_TRUE(driver().find_text(WSettingViewController::logoutTitle));
    // Logged in, the same row opens the profile editor.
    ASSERT_TRUE(tap_row(*settings, 0, 1));
    EXPECT_TRUE(top_as<KXComProfileSettingController>());
}

// A player whose client store cannot be opened is not shown as logged out: the account line
// says why, and a row that needs a login says so too instead of opening a login screen.
TEST_F(WSettingViewControllerTest, WhileTheClientStoreCannotOpenTheAccountSaysWhy) {
    login_guest("峡谷玩家");
    // The body runs once under each store failure the helper sets up. Each pass pushes a fresh
    // screen and pops it, so the next pass starts from the same stack.
    for_each_unopenable_client_store([&] {
        auto settings = show_settings();
        ASSERT_TRUE(settings->name_label());
        EXPECT_EQ(settings->name_label()->text(), "社区数据无法打开，暂时无法访问请见谅。");
        EXPECT_EQ(toast_after([&] { ASSERT_TRUE(tap_row(*settings, 0, 1)); }),
                  "社区数据无法打开，暂时无法访问请见谅。");
        // The tap only shows the toast and pushes no screen, so the settings screen is still on
        // top.
        EXPECT_EQ(top_screen(), settings);
        root().navigation_controller()->pop(false);
        settle();
    });
    // Once the store opens again, the same login shows its name.
    EXPECT_EQ(show_settings()->name_label()->text(), "峡谷玩家");
}

TEST_F(WSettingViewControllerTest, LogoutPostsOnceAndShowsTheLoginPrompt) {
    // A user with gender 0 gets the female placeholder. It is compared as PNG bytes against both
    // bundled images.
    auto user = login_guest("玩家乙");
    user->gender = 0;
    auto settings = show_settings();
    const auto shown = png(settings->avatar()->placeholderImage());
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown, png(KXComResources::image("female")));
    EXPECT_NE(shown, png(KXComResources::image("male")));
    int notices = 0;
    // The observer counts logoutSucceedNotification posts, and one tap must post exactly one.
    auto token = NotificationCenter::default_center().add_observer(
        KXComLoginManager::logoutSucceedNotification, [&](const Notification&) { ++notices; });
    ASSERT_TRUE(tap_text(WSettingViewController::logoutTitle));
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(CommunitySession::shareInstance().isLogin());
    EXPECT_EQ(settings->name_label()->text(), "尚未登录");
    EXPECT_TRUE(driver().find_text(WSettingViewController::loginTitle));
    EXPECT_FALSE(driver().find_text(WSettingViewController::logoutTitle));
    NotificationCenter::default_center().remove_observer(token);
}

// Uploading an icon alone does not change the avatar's URL. Only the profile update notification
// makes the screen take the user's new small icon URL.
TEST_F(WSettingViewControllerTest, ANewAvatarShowsAtOnce) {
    auto me = login_guest("换头像的玩家");
    auto settings = show_settings();
    bool uploaded = false;
    CommunityWriteRequests::updateUserIcon(Image::solid(Color::red()),
                                           [&](auto, auto) { uploaded = true; });
    ASSERT_TRUE(wait_for([&] { return uploaded; }));
    ASSERT_FALSE(me->icon_url.small_url_string.empty());
    EXPECT_NE(settings->avatar()->imageURL(), me->icon_url.small_url_string);
    NotificationCenter::default_center().post(
        KXComProfileSettingController::updateSuccessNotification);
    EXPECT_EQ(settings->avatar()->imageURL(), me->icon_url.small_url_string);
}

// The content view is the window height less 50. The table starts at y 138 and is 188 shorter than
// the content, which leaves room for the account area above and the logout button below.
TEST_F(WSettingViewControllerTest, TableFitsBetweenTheAccountAndTheLogoutButton) {
    auto settings = show_settings();
    const double content = settings->sub_view()->frame().height();
    EXPECT_EQ(content, window().bounds().height() - 50);
    EXPECT_EQ(settings->table()->frame(), Rect(0, 138, window().bounds().width(), content - 188));
}

// With a store URL set, row 0 of section 1 opens it and shows no HUD. An empty URL, or one that is
// not the store address the screen accepts, opens nothing and shows the not-set text.
TEST_F(WSettingViewControllerTest, RatingOpensTheStorePageOrSaysItIsNotSet) {
    const std::string store = "https://apps.apple.com/cn/app/id1";
    Settings::shared().set("app_store_url", store);
    auto settings = show_settings();
    ASSERT_TRUE(tap_row(*settings, 1, 0));
    EXPECT_EQ(Application::shared()->opened_urls(), (std::vector<std::string>{store}));
    EXPECT_FALSE(ProgressHUD::is_visible());

    // opened_urls keeps every URL opened during the test, so its size staying at 1 shows that
    // these taps opened nothing.
    for (const char* unset : {"", "https://apps.lingxi.example/lingxi"}) {
        SCOPED_TRACE(unset);
        Settings::shared().set("app_store_url", unset);
        ASSERT_TRUE(tap_row(*settings, 1, 0));
        EXPECT_EQ(Application::shared()->opened_urls().size(), 1u);
        EXPECT_TRUE(driver().find_text(WSettingViewController::kStoreNotSetText));
    }
}

}  // namespace
}  // namespace lx::test

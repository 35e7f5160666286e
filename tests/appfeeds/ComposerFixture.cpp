/*
 * Backs the composer tests. SetUp resets the community and login state, installs an app key from
 * settings, and roots a navigation controller in the test window. The helpers drive that stack
 * through the UI driver and call settle after taps, so pushes and pops are finished before the
 * next check. login_guest, submit_and_wait and newest_text spin run_until on a flag or on state
 * that a callback changes. TearDown hides the shared HUD and drops the stack before the community
 * is reset again.
 */
#include "tests/appfeeds/ComposerFixture.h"

#include "community/feeds/KXCommunity.h"
#include "community/foundation/KXComLoginManager.h"
#include "datascreens/WPickSkillViewController.h"
#include "datascreens/WTilePickViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/widgets/ProgressHUD.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunityUserAccount.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/datascreens/PickerTestSupport.h"

void ComposerFixture::SetUp() {
    DataScreenTest::SetUp();
    // A skipped base setup leaves nothing to build on, so the community and the window are left
    // alone.
    if (IsSkipped())
        return;
    auto& settings = lx::Settings::shared();
    settings.set("community_seed", "1");
    settings.set("community_scrypt_n", "1024");
    CommunityService::reset();
    // A login screen an earlier test left open would otherwise keep its call waiting.
    KXComLoginManager::reset();
    KXCommunity::setAppKey_withAppSecret(settings.string("analytics_phone_app_key"),
                                         settings.string("community_app_secret"));
    // The no-op deleter means dropping self_ never deletes the fixture, which gtest owns; push
    // hands this pointer to each composer as its delegate.
    self_ = std::shared_ptr<WAddFeedDelegate>(this, [](WAddFeedDelegate*) {});
    navigation_ = std::make_shared<WBaseNavigationController>(lx::ViewController::make());
    window().set_root_view_controller(navigation_);
    settle();
}

void ComposerFixture::TearDown() {
    // The HUD is app-wide, so it is hidden here before a later test reads hud_text.
    lx::ProgressHUD::dismiss();
    navigation_.reset();
    CommunityService::reset();
    DataScreenTest::TearDown();
}

void ComposerFixture::login_guest() {
    CommunityUserAccount account;
    account.name = "小测试";
    bool done = false;
    CommunityWriteRequests::login(account,
                                  [&](std::shared_ptr<CommunityUser>, std::optional<lx::Error> e) {
                                      EXPECT_FALSE(e);
                                      done = true;
                                  });
    // Blocks until the login callback has run; its EXPECT_FALSE fails the test if the community
    // answered with an error.
    run_until([&] { return done; });
}

std::string ComposerFixture::top_title() const {
    auto screen = std::dynamic_pointer_cast<WBaseViewController>(top());
    return screen && screen->label_title() ? screen->label_title()->text() : "";
}

// ASSERT inside a void helper returns only from the helper, so a caller keeps going after a failed
// pick and its own checks then fail.
void ComposerFixture::pick_tile(int tile) {
    auto picker = std::dynamic_pointer_cast<WTilePickViewController>(top());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(tap_tile(driver(), *picker->table(), {0, 0}, tile));
    settle();
}

void ComposerFixture::pick_skill_row(int row) {
    auto picker = std::dynamic_pointer_cast<WPickSkillViewController>(top());
    ASSERT_TRUE(picker && picker->table());
    auto cell = picker->table()->cell_for_row_at({0, row});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver().tap(cell));
    settle();
}

void ComposerFixture::tap(const std::shared_ptr<lx::View>& view) {
    ASSERT_TRUE(driver().tap(view));
    settle();
}

void ComposerFixture::type(const std::shared_ptr<lx::TextField>& field, const std::string& text) {
    field->set_text(text);
}

std::string ComposerFixture::hud_text() const {
    auto hud = lx::ProgressHUD::shared_view();
    return lx::ProgressHUD::is_visible() ? hud->status_label()->text() : "";
}

void ComposerFixture::submit_and_wait(WAddFeedBaseViewController& composer) {
    ASSERT_TRUE(driver().tap(composer.submit_button()));
    // When the tap starts no post, is_posting is already false and run_until returns at once.
    run_until([&] { return !composer.is_posting(); });
}

std::string ComposerFixture::newest_text(const std::string& topic_id) {
    auto request = std::make_shared<TopicFeedsListRequest>(topic_id, 1, 0, false);
    std::string text;
    bool done = false;
    request->fetchFirstPage(
        [&](std::optional<CommunityItems> items, bool, std::optional<lx::Error>) {
            // Only the first item of the first page is read; an empty page or a feed without text
            // gives "".
            if (items && !items->empty())
                text = std::dynamic_pointer_cast<CommunityFeed>(items->front())->text.value_or("");
            done = true;
        });
    run_until([&] { return done; });
    return text;
}

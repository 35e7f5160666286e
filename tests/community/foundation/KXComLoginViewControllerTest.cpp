/*
 * Tests the login and registration screens. They check the order of form validation and its
 * toasts, registering by e-mail then logging in again, and return moving down the fields. They
 * also cover a ban written straight into the backend's SQLite store, the lockout after wrong
 * passwords, and a reset mail read back from the outbox folder. Further cases are an unwritable
 * home, QQ authorisation that is good, forged or declined, the keyboard lift, button layout on a
 * small phone, and parsing a sign-up reply. email_login fills both fields and submits, returning
 * the validation toast or, when none shows, the service's reply toast.
 */
#include "community/foundation/KXComLoginViewController.h"
#include "community/foundation/KXComRegisterViewController.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/common/CommunityBase64.h"
#include "services/community/common/CommunityDatabase.h"
#include "tests/community/foundation/KXComLoginFixture.h"
#include "tests/support/TestFiles.h"

namespace lx::test {
namespace {

class KXComLoginViewControllerTest : public KXComLoginFixture {
protected:
    // The e-mail login's toast, or "" while the login is still out.
    std::string email_login(const std::shared_ptr<KXComLoginViewController>& login,
                            const std::string& email,
                            const std::string& password) {
        login->accountField()->set_text(email);
        login->passwordField()->set_text(password);
        // toast_after gives the validation toast at once; an empty one means the request went out,
        // so the helper waits for the reply's toast.
        auto toast = toast_after([&] { login->login(); });
        if (!toast.empty())
            return toast;
        EXPECT_TRUE(until([&] { return !toast_text().empty(); }));
        return toast_text();
    }
};

TEST_F(KXComLoginViewControllerTest, FormChecksShowTheFirstBrokenRule) {
    Heard heard;
    auto login = open_login(heard);
    struct Case {
        const char* email;
        const char* password;
        const char* toast;
    };
    // The cases run in order on one screen: account empty, then address form, then password empty,
    // then 6 to 18 letters or digits. Lengths 5 and 19 and an underscore fail, while 6 and 18 pass
    // and reach the service.
    const Case cases[] = {
        {"", "abc123", "请输入您的账号"},
        {"not-an-address", "x", "邮箱无效，请正确输入邮箱"},
        {"fan@example.com", "", "请输入密码"},
        {"fan@example.com", "abc12", "密码须为6~18位字母或数字"},
        {"fan@example.com", "abcdefghij123456789", "密码须为6~18位字母或数字"},
        {"fan@example.com", "abc_123", "密码须为6~18位字母或数字"},
        // Well formed: sent, and refused as no such account.
        {"fan@example.com", "abc123", "账户名或密码错误"},
        {"fan@example.com", "abcdefghij12345678", "账户名或密码错误"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(email_login(login, c.email, c.password), c.toast) << c.email << " " << c.password;
    EXPECT_EQ(top_screen(), login);
    // None of the attempts completes the call: a refused password leaves the call waiting on the
    // screen.
    EXPECT_EQ(heard.calls, 0);
}

TEST_F(KXComLoginViewControllerTest, RegisterThenLogInByEmail) {
    Heard registered;
    auto login = open_login(registered);
    ASSERT_TRUE(tap_text("注册"));
    auto form = top_as<KXComRegisterViewController>();
    ASSERT_TRUE(form);
    // The address is mixed case here, and the later lower-case login succeeds, so addresses are
    // matched without regard to case.
    form->accountField()->set_text("Fan@Example.com");
    form->nicknameField()->set_text("峡谷玩家");
    form->passwordField()->set_text("abc123");
    // Registration shows no validation toast; the success toast arrives only with the service's
    // answer.
    EXPECT_EQ(toast_after([&] { form->registerAccount(); }), "");
    ASSERT_TRUE(until([&] { return toast_text() == "注册成功"; }));
    walk_first_login();
    ASSERT_EQ(registered.calls, 1);
    ASSERT_TRUE(registered.user);
    EXPECT_EQ(registered.user->name, "峡谷玩家");

    KXComLoginManager::userLogout();
    Heard returning;
    login = open_login(returning);
    // One wrong character gives the refusal toast and leaves the call open.
    EXPECT_EQ(email_login(login, "fan@example.com", "abc124"), "账户名或密码错误");
    EXPECT_EQ(returning.calls, 0);
    EXPECT_EQ(email_login(login, "fan@example.com", "abc123"), "登录成功");
    // The toast came with the gate's answer: the caller has its user, and no walk runs.
    EXPECT_EQ(returning.calls, 1);
    ASSERT_TRUE(returning.user);
    EXPECT_EQ(returning.user->uid, registered.user->uid);
    ASSERT_TRUE(until([&] { return top_screen() == root_ref(); }));
}

TEST_F(KXComLoginViewControllerTest, ReturnWalksDownEachFormAndSubmitsFromItsLastField) {
    Heard registered;
    auto login = open_login(registered);
    ASSERT_TRUE(tap_text("注册"));
    auto form = top_as<KXComRegisterViewController>();
    ASSERT_TRUE(form);
    // The form opens on the e-mail field; each return moves the keyboard down one field.
    ASSERT_TRUE(form->accountField()->is_editing());
    TextInput::insert_text("fan@example.com");
    ASSERT_TRUE(TextInput::press_return());
    ASSERT_TRUE(form->nicknameField()->is_editing());
    TextInput::insert_text("峡谷玩家");
    ASSERT_TRUE(TextInput::press_return());
    ASSERT_TRUE(form->passwordField()->is_editing());
    TextInput::insert_text("abc123");
    // Return on the last field submits: the service's own answer shows, whenever it comes
    // back (a form that refused would have shown its complaint instead).
    TextInput::press_return();
    ASSERT_TRUE(until([&] { return toast_text() == "注册成功"; }));
    walk_first_login();
    ASSERT_EQ(registered.calls, 1);

    KXComLoginManager::userLogout();
    Heard returning;
    login = open_login(returning);
    login->accountField()->become_first_responder();
    TextInput::insert_text("fan@example.com");
    ASSERT_TRUE(TextInput::press_return());
    // Return on the account field moves the focus to the password field, and return there submits.
    ASSERT_TRUE(login->passwordField()->is_editing());
    TextInput::insert_text("abc124");
    TextInput::press_return();
    ASSERT_TRUE(until([&] { return !toast_text().empty(); }));
    EXPECT_EQ(toast_text(), "账户名或密码错误");
    // After the refused login no text client keeps focus, so the keyboard is gone.
    EXPECT_FALSE(TextInput::focused_client());
    EXPECT_EQ(returning.calls, 0);
}

// The e-mail login passes, the gate's login is refused (the account was banned since): the
// screen stays usable, with no spinner left over it, and closes.
TEST_F(KXComLoginViewControllerTest, AGateRefusalAfterTheEmailLoginLeavesNoSpinnerOverTheScreen) {
    Heard registered;
    auto login = open_login(registered);
    ASSERT_TRUE(tap_text("注册"));
    auto form = top_as<KXComRegisterViewController>();
    ASSERT_TRUE(form);
    form->accountField()->set_text("fan@example.com");
    form->nicknameField()->set_text("峡谷玩家");
    form->passwordField()->set_text("abc123");
    form->registerAccount();
    ASSERT_TRUE(until([&] { return toast_text() == "注册成功"; }));
    walk_first_login();
    KXComLoginManager::userLogout();
    {
        // An administrator's ban, written straight into the service's store.
        auto db = CommunityDatabase::open(AppPaths::home() / "community" / "backend.sqlite");
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->run("UPDATE users SET banned = 1"));
    }

    Heard returning;
    login = open_login(returning);
    // The password is right, so the screen reports the ban, and the call then completes without a
    // user.
    EXPECT_EQ(email_login(login, "fan@example.com", "abc123"), "对不起，你已经被禁言");
    ASSERT_TRUE(until([&] { return returning.calls == 1; }));
    EXPECT_FALSE(returning.user);
    settle();
    // No HUD view is left once the refusal has been handled.
    EXPECT_TRUE(driver().find_type("CommunityHUD").empty());
    EXPECT_EQ(top_screen(), login);

    // The single left bar item closes the login screen back to the root.
    const auto& close = login->navigation_item().left_items();
    ASSERT_EQ(close.size(), 1u);
    ASSERT_TRUE(driver().tap(close.front()->custom_view()));
    ASSERT_TRUE(until([&] { return top_screen() == root_ref(); }));
}

TEST_F(KXComLoginViewControllerTest, TooManyWrongPasswordsSayHowLongToWait) {
    Heard heard;
    auto login = open_login(heard);
    // After five wrong passwords in a row even the right one is refused with the wait message, so
    // the lockout depends on the count of failures and not on the password tried next.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(email_login(login, "fan@example.com", "abc124"), "账户名或密码错误");
    EXPECT_EQ(email_login(login, "fan@example.com", "abc123"), "密码错误次数太多，请15分钟后再试");
}

TEST_F(KXComLoginViewControllerTest, AForgottenPasswordArrivesInTheOutboxAndLogsIn) {
    Heard registered;
    auto login = open_login(registered);
    ASSERT_TRUE(tap_text("注册"));
    auto form = top_as<KXComRegisterViewController>();
    ASSERT_TRUE(form);
    form->accountField()->set_text("fan@example.com");
    form->nicknameField()->set_text("峡谷玩家");
    form->passwordField()->set_text("abc123");
    form->registerAccount();
    ASSERT_TRUE(until([&] { return toast_text() == "注册成功"; }));
    walk_first_login();
    KXComLoginManager::userLogout();

    Heard returning;
    login = open_login(returning);
    login->accountField()->set_text("fan@example.com");
    // Asking for a reset shows no validation toast; the confirmation comes with the service's
    // reply.
    EXPECT_EQ(toast_after([&] { ASSERT_TRUE(tap_text("忘记密码")); }), "");
    ASSERT_TRUE(until([&] { return !toast_text().empty(); }));
    EXPECT_EQ(toast_text(), "以发送验证邮件到您的邮箱，去邮箱修改密码吧！");

    const auto outbox = AppPaths::home() / "community" / "outbox";
    const auto mails = FileSystem::list_directory(outbox);
    // The outbox holds exactly this one mail.
    ASSERT_EQ(mails.size(), 1u);
    std::string mail = *FileSystem::read_file(outbox / mails[0], lx::test::kMaxTestFileBytes);
    // The body starts after the blank line that ends the headers; its line breaks are stripped
    // before base64 decoding.
    mail = mail.substr(mail.find("\r\n\r\n") + 4);
    std::erase(mail, '\r');
    std::erase(mail, '\n');
    const std::string body = CommunityBase64::decode(mail).value_or("");
    // The new password is taken as the 12 characters right after the marker in the decoded body.
    const std::string marker = "新密码是：\n\n    ";
    ASSERT_NE(body.find(marker), std::string::npos);
    EXPECT_EQ(
        email_login(login, "fan@example.com", body.substr(body.find(marker) + marker.size(), 12)),
        "登录成功");
    EXPECT_EQ(returning.calls, 1);
}

TEST_F(KXComLoginViewControllerTest, AGuestLoginInAHomeThatCannotBeWrittenSaysSo) {
    Heard heard;
    auto login = open_login(heard);
    // The community's folder cannot be made: a file stands in its place (as root, whom no
    // permission stops, sees it too). The backend's store cannot be opened there, and says so.
    FileSystem::remove_all(AppPaths::home() / "community");
    ASSERT_TRUE(FileSystem::write_file_atomic(AppPaths::home() / "community", "x"));
    // Dropping the backend makes the next request build a new one, which must open its store under
    // the blocked path.
    CommunityService::setBackend(nullptr);
    ASSERT_TRUE(driver().tap(login->quickLoginButton()));
    ASSERT_TRUE(until([&] { return !toast_text().empty(); }));
    EXPECT_EQ(toast_text(), "社区数据无法打开，暂时无法访问请见谅。");
    EXPECT_EQ(top_screen(), login);
    // The guest login still completes the call, once, while the login screen stays on top.
    EXPECT_EQ(heard.calls, 1);
}

TEST_F(KXComLoginViewControllerTest, QqLoginThroughThePlatformsAuthorisation) {
    answer_qq(200, "good-token", "企鹅玩家");
    Heard heard;
    auto login = open_login(heard);
    ASSERT_TRUE(driver().tap(login->qqLoginButton()));
    walk_first_login();
    ASSERT_EQ(heard.calls, 1);
    ASSERT_TRUE(heard.user);
    EXPECT_EQ(heard.user->name, "企鹅玩家");
    EXPECT_EQ(qq_logins(), 1);
}

TEST_F(KXComLoginViewControllerTest, ForgedOrFailedAuthorisationLogsNobodyIn) {
    Heard heard;
    auto login = open_login(heard);
    // A token that belongs to someone else: the service refuses it.
    answer_qq(200, "stolen-token", "冒名者");
    EXPECT_EQ(toast_after([&] { driver().tap(login->qqLoginButton()); }), "");
    ASSERT_TRUE(until([&] { return !toast_text().empty(); }));
    EXPECT_EQ(toast_text(), "当前用户无效");

    // The user declined: nothing is sent, so no login error shows, only the failure.
    answer_qq(401, "", "");
    // No validation toast comes first, so the action itself waits for the declined answer's toast
    // inside toast_after.
    EXPECT_EQ(toast_after([&] {
                  driver().tap(login->qqLoginButton());
                  until([] { return !toast_text().empty(); });
              }),
              "授权失败，请重试");
    EXPECT_FALSE(CommunitySession::shareInstance().isLogin());
    EXPECT_EQ(top_screen(), login);
    // The caller heard the refused token; the declined authorisation sent nothing.
    EXPECT_EQ(heard.calls, 1);
    ASSERT_TRUE(heard.error);
    EXPECT_EQ(heard.error->code, 10005);
    // Both taps went through the platform's authorisation, the declined one included.
    EXPECT_EQ(qq_logins(), 2);
}

TEST_F(KXComLoginViewControllerTest, TheFormSlidesBackToWhereItRests) {
    Heard heard;
    auto login = open_login(heard);
    // The resting origin is read before any field is focused; each focused field, even when moving
    // from one field to the other, lifts the view by keyboardLift once, not cumulatively.
    const double resting = login->view()->frame().origin.y;
    for (const auto& field :
         {login->accountField(), login->passwordField(), login->accountField()}) {
        ASSERT_TRUE(driver().tap(field));
        settle();
        EXPECT_EQ(login->view()->frame().origin.y,
                  resting - KXComLoginViewController::keyboardLift);
    }
    // Hiding the keyboard puts the view back at its resting origin.
    login->hideKeyboard();
    settle();
    EXPECT_EQ(login->view()->frame().origin.y, resting);
}

TEST_F(KXComLoginViewControllerTest, PlatformButtonsSitAroundTheMiddle) {
    Device::set_current(Device::phone_small());
    // The screen is made outside any navigation, and view() loads it; with 40-point buttons, the
    // first ends at 140 and the second starts at 180, leaving a 40-point gap.
    auto login = ViewController::make<KXComLoginViewController>();
    login->view();
    EXPECT_EQ(login->quickLoginButton()->frame(), Rect(100, 45, 40, 40));
    EXPECT_EQ(login->qqLoginButton()->frame(), Rect(180, 45, 40, 40));
    EXPECT_EQ(login->quickLoginButton()->tag(), KXComLoginViewController::quickLoginTag);
}

TEST_F(KXComLoginViewControllerTest, AccountFromASignUpReplyChecksEveryType) {
    // A well-formed reply maps source_uid to usid, keeps the name and gender, and leaves snsType
    // Unset.
    auto account = KXComLoginViewController::getUserAccountFromUserObj(
        {{"source_uid", "s-1"},
         {"name", "峡谷玩家"},
         {"gender", 0},
         {"icon_url", {{"small", "img://s"}, {"middle", "img://m"}, {"large", "img://l"}}}});
    EXPECT_EQ(account.usid, "s-1");
    EXPECT_EQ(account.name, "峡谷玩家");
    // The account carries the icon at its middle size.
    EXPECT_EQ(account.icon_url, "img://m");
    EXPECT_EQ(account.gender, 0);
    EXPECT_EQ(account.snsType, CommunityUserAccount::Unset);
    // A reply of the wrong shapes gives an empty account, not an exception.
    for (const auto& reply :
         {nlohmann::json{
              {"source_uid", 5}, {"name", nullptr}, {"gender", "x"}, {"icon_url", {{"middle", 7}}}},
          nlohmann::json{{"icon_url", "img://m"}}, nlohmann::json::array(),
          nlohmann::json("text")}) {
        account = KXComLoginViewController::getUserAccountFromUserObj(reply);
        EXPECT_EQ(account.usid, "");
        EXPECT_EQ(account.icon_url, "");
        EXPECT_FALSE(account.gender);
    }
}

TEST_F(KXComLoginViewControllerTest, RegistrationChecksInOrder) {
    // Checks run in the order e-mail, password, nickname: the first case reports the bad address
    // even though its password is also too short.
    auto form = ViewController::make<KXComRegisterViewController>();
    form->view();
    struct Case {
        const char* email;
        const char* nickname;
        const char* password;
        const char* toast;
    };
    const std::string twenty(20, 'n');
    const std::string twenty_one(21, 'n');
    // Nickname length counts characters, not bytes: one ideograph fails and 21 letters fail, while
    // two ideographs and 20 letters pass; a space fails at any length.
    const Case cases[] = {
        {"bad", "名字", "abc", "邮箱无效，请正确输入邮箱"},
        {"a@example.com", "名字", "abcdefghij123456789", "密码须为6~18位字母或数字"},
        {"a@example.com", "名", "abc123", "昵称必须为2~20个中英文字符"},
        {"a@example.com", twenty_one.c_str(), "abc123", "昵称必须为2~20个中英文字符"},
        {"a@example.com", "坏 名字", "abc123", "昵称必须为2~20个中英文字符"},
        {"a@example.com", "名字", "abcdefghij12345678", ""},
        {"a@example.com", twenty.c_str(), "abc123", ""},
    };
    for (const auto& c : cases) {
        form->accountField()->set_text(c.email);
        form->nicknameField()->set_text(c.nickname);
        form->passwordField()->set_text(c.password);
        bool valid = false;
        EXPECT_EQ(toast_after([&] { valid = form->checkRegisterValid(); }), c.toast) << c.nickname;
        // checkRegisterValid returns true exactly when it showed no toast.
        EXPECT_EQ(valid, std::string(c.toast).empty());
    }
    // The eye shows the password and hides it again.
    EXPECT_TRUE(form->passwordHiddenButton()->is_selected());
    form->changePassworkHidden();
    EXPECT_FALSE(form->passwordField()->is_secure_text_entry());
    EXPECT_FALSE(form->passwordHiddenButton()->is_selected());
}

}  // namespace
}  // namespace lx::test

/*
 * Drives KXComShowToast through the KXComUiTest harness and reads back the text of the toast on
 * screen. Each table maps an error's domain and code, or a named result call, to the expected
 * text; an empty string means no toast appears. After each case the clock moves on and the UI
 * settles, so the next case reads its own toast. A table installed with use_strings_table replaces
 * built-in texts, and the last test checks placement, duration and queueing against ToastView's
 * shared settings.
 */
#include "community/foundation/KXComShowToast.h"
#include "platform/widgets/ToastView.h"
#include "services/community/CommunityService.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComShowToastTest = KXComUiTest;

// The expected texts depend only on domain and code, so the reason string is fixed and never
// shown.
lx::Error server(int code) {
    return {CommunityService::errorDomain, code, "reason"};
}

TEST_F(KXComShowToastTest, ErrorCodesShowTheirTexts) {
    // A code is read only within its domain: 20004 from the URL domain gives the network failure
    // text, while the same code from the server domain shows nothing, as does an unknown code such
    // as 12345.
    const std::pair<lx::Error, const char*> cases[] = {
        {server(10003), "对不起，您还未登录"},
        {server(10020), "你还没有收藏过啦"},
        {server(20007), "评论内容只能在1到300个字符之间"},
        {server(40002), "该内容已经被举报过了"},
        {server(40004), "你已经举报过了"},
        {server(70017), "社区已经被强制关闭，暂时无法访问请见谅。"},
        {server(121212), "你的操作太快啦，网络跟不上哦"},
        {{CommunityService::urlErrorDomain, -1004, ""}, "网络请求失败"},
        {{CommunityService::urlErrorDomain, 20004, ""}, "网络请求失败"},
        {server(20004), ""},
        {server(90001), ""},
        {server(90002), "手机存储空间不足，请清理后再试"},
        {server(90003), "社区数据无法打开，暂时无法访问请见谅。"},
        {server(90004), "内容无法保存，暂未发送，请清理手机存储空间后再试"},
        {server(12345), ""},
    };
    for (const auto& [error, text] : cases) {
        KXComShowToast::showFetchResultTipWithError(error);
        EXPECT_EQ(toast_text(), text) << error.domain << " " << error.code;
        // Moving the clock five seconds and settling lets the current toast finish before the next
        // case shows its own.
        driver().advance(5);
        settle();
    }
    // With no error at all, no toast is shown.
    KXComShowToast::showFetchResultTipWithError(std::nullopt);
    EXPECT_EQ(toast_text(), "");
}

TEST_F(KXComShowToastTest, ResultTexts) {
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { KXComShowToast::spamUser(server(40002)); }, "该用户已经被举报过了"},
        {[] { KXComShowToast::spamUser(server(40004)); }, "你已经举报过了"},
        {[] { KXComShowToast::spamUser(server(10002)); }, "用户不存在"},
        {[] { KXComShowToast::spamUser(std::nullopt); }, "举报用户成功"},
        {[] { KXComShowToast::accountPasswordInvalid(); }, "密码须为6~18位字母或数字"},
        {[] { KXComShowToast::commentMoreWord(); }, "评论内容不能超过300个字"},
        {[] { KXComShowToast::favouriteFeedFail_isFavourite(std::nullopt, false); },
         "取消收藏成功"},
        {[] { KXComShowToast::saveIamgeResultNotice(server(1)); }, "保存图片失败"},
        {[] { KXComShowToast::showNoMore(); }, "已加载全部数据"},
    };
    for (const auto& [show, text] : cases) {
        show();
        EXPECT_EQ(toast_text(), text);
        // One toast each: nothing waits behind it.
        EXPECT_EQ(ToastView::waiting_count(), 0u) << text;
        driver().advance(5);
        settle();
    }
}

TEST_F(KXComShowToastTest, FollowAndAccountTexts) {
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { KXComShowToast::showNotInstall(); }, "抱歉，您没有安装微信客户端"},
        {[] { KXComShowToast::focuseUserSuccess_focused(std::nullopt, true); }, "关注成功"},
        {[] { KXComShowToast::focuseUserSuccess_focused(std::nullopt, false); }, "取消关注成功"},
        {[] { KXComShowToast::focuseUserSuccess_focused(server(10009), true); },
         "自己不能关注自己哦"},
        {[] { KXComShowToast::focusTopicFail_focused(std::nullopt, true); }, "关注成功"},
        {[] { KXComShowToast::focusTopicFail_focused(std::nullopt, false); }, "取消关注成功"},
        {[] { KXComShowToast::focusTopicFail_focused(server(30005), false); },
         "你并未关注该话题哦"},
        {[] {
             // A URL-domain error overrides the focused flag and shows the network failure text.
             KXComShowToast::focusTopicFail_focused(
                 lx::Error{CommunityService::urlErrorDomain, -1001, ""}, true);
         },
         "网络请求失败"},
        {[] { KXComShowToast::accountEmailNotExist(); }, "账号不存在"},
        {[] { KXComShowToast::accountEmailDuplicated(); }, "此账号已被使用，换一个吧"},
        {[] { KXComShowToast::accountPasswordWrong(); }, "您的账号或密码错误"},
        {[] { KXComShowToast::accountNicknameEmpty(); }, "请输入昵称"},
        {[] { KXComShowToast::accountNicknameDuplicated(); }, "用户名已存在"},
        {[] { KXComShowToast::accountModifyProfileSuccess(); }, "保存成功"},
    };
    for (const auto& [show, text] : cases) {
        show();
        EXPECT_EQ(toast_text(), text);
        EXPECT_EQ(ToastView::waiting_count(), 0u) << text;
        driver().advance(5);
        settle();
    }
    // A silent code shows nothing, not the success text.
    KXComShowToast::focuseUserSuccess_focused(server(20004), true);
    EXPECT_EQ(toast_text(), "");
}

// Texts from the installed table replace built-in ones, and placeholders take the limit values: %d
// becomes 300 and %@ becomes 6~18, while %s is left as written. A key the table lacks, such as the
// one behind code 20002, still shows the built-in text.
TEST_F(KXComShowToastTest, TableTextsWinAndPlaceholdersAreFilledNotFormatted) {
    use_strings_table({
        {"feed is unavailable", "帖子没了"},
        {"a comment length should be in range 1, 300", "评论最多%d字"},
        {"Comment More word", "100%s完成 %d"},
        {"user_password_invalid", "密码%@"},
        {"User has been spam", "A"},
        {"User has been spam by you", "B"},
        {"Focused_Success", "已关注"},
    });
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { KXComShowToast::hanelerErrorWithError(server(20001)); }, "帖子没了"},
        {[] { KXComShowToast::hanelerErrorWithError(server(20007)); }, "评论最多300字"},
        {[] { KXComShowToast::commentMoreWord(); }, "100%s完成 300"},
        {[] { KXComShowToast::accountPasswordInvalid(); }, "密码6~18"},
        {[] { KXComShowToast::spamUser(server(40002)); }, "A"},
        {[] { KXComShowToast::spamUser(server(40004)); }, "B"},
        {[] { KXComShowToast::hanelerErrorWithError(server(20002)); }, "该内容不存在"},
        {[] { KXComShowToast::focusTopicFail_focused(std::nullopt, true); }, "已关注"},
    };
    for (const auto& [show, text] : cases) {
        show();
        EXPECT_EQ(toast_text(), text);
        driver().advance(5);
        settle();
    }
}

TEST_F(KXComShowToastTest, ToastsSitAtTheBottomAndWaitTheirTurn) {
    // The shared gravity is set to Top first, to show that these toasts are placed at the bottom
    // anyway.
    ToastView::shared_settings().gravity = ToastGravity::Top;
    KXComShowToast::accountFindPasswordSuccess();
    auto toast = ToastView::current();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->settings().duration_ms, 2000);
    // A frame below the window's middle means bottom placement, even though the shared gravity
    // says Top.
    EXPECT_GT(toast->frame().y(), window().bounds().height() / 2);
    // Its own settings: the shared ones stay as they were.
    EXPECT_EQ(ToastView::shared_settings().gravity, ToastGravity::Top);

    // Unlike the first toast, this one changes the shared gravity to Bottom, and it waits behind
    // the first: the first text stays on screen until its 2000 ms run out.
    KXComShowToast::createFeedSuccess();
    EXPECT_EQ(ToastView::shared_settings().gravity, ToastGravity::Bottom);
    EXPECT_EQ(toast_text(), "以发送验证邮件到您的邮箱，去邮箱修改密码吧！");
    // 2.5 s passes the first toast's 2000 ms, so the queued toast takes its place.
    driver().advance(2.5);
    settle();
    EXPECT_EQ(toast_text(), "消息发送成功");
    // Waiting the default duration plus half a second clears the second toast, leaving none on
    // screen.
    driver().advance(ToastView::kDefaultDurationMs / 1000 + 0.5);
    settle();
    EXPECT_EQ(toast_text(), "");
}

}  // namespace
}  // namespace lx::test

/*
 * Maps community server error codes to toast texts through a fixed table, looking each text up by
 * key in the strings table with a Chinese fallback, and gives every other result notice a call of
 * its own. Most calls end in fetchFailWithNoticeMessage, which puts the toast at the bottom by
 * writing the shared toast settings; commentMoreWord and accountFindPasswordSuccess show their
 * toasts directly. Texts that take a number or range get it through KXComResources::fill after the
 * lookup, so a translated text keeps its placeholder.
 */
#include "community/foundation/KXComShowToast.h"

#include <algorithm>
#include <array>

#include "community/foundation/KXComResources.h"
#include "platform/widgets/ToastView.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"

namespace {

// One row of the server-code table. A row without a fallback is silent; a row with an empty
// key always shows its fallback.
struct CodeText {
    int code;
    const char* key;
    const char* fallback;
};

// A silent row: textForError finds the code and returns nothing, so no toast appears and the
// network fallback is not tried either.
constexpr CodeText kSilent(int code) {
    return {code, nullptr, nullptr};
}

// textForError scans these rows in order and stops at the first with the error's code; codes
// absent here fall through to the domain check.
constexpr auto kCodeTexts = std::to_array<CodeText>({
    {10002, "user does not exist", "用户不存在"},
    {10003, "user did not log in", "对不起，您还未登录"},
    {10004, "user don't have privilege to do this.", "对不起，你没有这个操作的权限"},
    {10005, "user identity is invaild", "当前用户无效"},
    {10006, "user has been created", "账户名已存在"},
    {10007, "user has been followed", "你已经关注过了"},
    {10008, "user login info not complete", "用户登录信息不完善"},
    {10009, "user cannot follow self", "自己不能关注自己哦"},
    {10010, "user name length should be in range 2,20", "用户名长度不符合要求"},
    {10011, "user is unusable: deleted or forbidden", "对不起，你已经被禁言"},
    {10012, "user name contains sensitive words", "用户名包含敏感词汇"},
    {10013, "user name is duplicated", "用户名已经存在，换一个吧~"},
    kSilent(10014),
    kSilent(10015),
    {10016, "user name contains illegal characters", "用户名包含非法字符"},
    {10017, "the device is in blacklist", "该设备已经被屏蔽，请联系社区管理员"},
    {10018, "collection has touch the limit: 50", "你的收藏列表已满，请先移除一些收藏项"},
    {10019, "feed has already been collected", "你已经收藏过啦"},
    {10020, "", "你还没有收藏过啦"},
    {10021, "the medal in this community not exist", "勋章不存在"},
    {10022, "the medal in this community name duplicate", "勋章名称重复了"},
    {10023, "the user has ban in this community topic", "用户已经被禁言过啦"},
    {10024, "the user has this medal", "该用户已经有这个勋章了"},
    {10031, "user password is error", "账户名或密码错误"},
    kSilent(11000),
    {11001, "There is no chat channel between these users", "你们之前没有消息建立私信通道"},
    {11002, "message content is empty!", "发送私信消息为空"},
    {11003, "message too long, max 300", "私信消息太长啦"},
    {11004, "cannot send message to user self", "自己不能给自己发消息哦"},
    {20001, "feed is unavailable", "该内容已被删除"},
    {20002, "feed is not exsit", "该内容不存在"},
    {20003, "feed has been liked", "你已经赞过啦"},
    kSilent(20004),
    {20005, "feed can't be reposted", "该内容不能被转发"},
    kSilent(20006),
    {20007, "a comment length should be in range 1, 300", "评论内容只能在1到%d个字符之间"},
    {20008, "a feed length should be in range 1, 300", "内容长度不符合要求"},
    kSilent(20009),
    kSilent(20010),
    kSilent(20011),
    {20012, "like has been canceled.", "你已经取消过赞啦"},
    {20013, "title length max 100", "标题长度超过上限啦"},
    {20014, "comment is unavailable", "该评论已被删除"},
    {20015, "feed is locked", "该内容已被锁定"},
    {20016, "Cannot forward rich text feed", "不能转发富文本的内容"},
    {30001, "the topic has been focused", "该话题已经被关注啦"},
    {30002, "the topic is not exist", "该话题不存在啦"},
    kSilent(30003),
    kSilent(30004),
    {30005, "the topic has not been focused yet", "你并未关注该话题哦"},
    {40001, "spammer action is invild", "举报操作无效"},
    {40002, "spammer has been created", "该内容已经被举报过了"},
    kSilent(40003),
    {40004, "spammer user has been created", "你已经举报过了"},
    kSilent(50001),
    {50002, "images upload failed", "图片上传失败"},
    kSilent(50003),
    {70011, "the appkey is invalid", "社区Appkey无效,请检查。"},
    {70017, "community not available", "社区已经被强制关闭，暂时无法访问请见谅。"},
    kSilent(90001),
    {90002, "storage is full", "手机存储空间不足，请清理后再试"},
    {90003, "store unavailable", "社区数据无法打开，暂时无法访问请见谅。"},
    {90004, "unsent post not kept", "内容无法保存，暂未发送，请清理手机存储空间后再试"},
    {121212, "", "你的操作太快啦，网络跟不上哦"},
});

// A null or empty key skips the strings table and returns the fallback as it stands, which is how
// 10020, 121212 and showNoMore always show their Chinese text.
std::string entry(const char* key, const char* fallback) {
    if (!key || !*key)
        return fallback;
    return KXComResources::string(key, fallback);
}

// Goes through fetchFailWithNoticeMessage, so the toast lands at the bottom.
void show(const char* key, const char* fallback) {
    KXComShowToast::fetchFailWithNoticeMessage(entry(key, fallback));
}

// The session's current comment limit as decimal text, read at each call.
std::string comment_length() {
    return std::to_string(CommunitySession::shareInstance().maxCommentLength());
}

// An error shows the error's own toast (or none for a silent code); no error shows the success
// text.
void show_or_report(const std::optional<lx::Error>& error, const char* key, const char* fallback) {
    if (error)
        KXComShowToast::showFetchResultTipWithError(error);
    else
        show(key, fallback);
}

void show_followed(const std::optional<lx::Error>& error, bool focused) {
    if (focused)
        show_or_report(error, "Focused_Success", "关注成功");
    else
        show_or_report(error, "DisFocused_Success", "取消关注成功");
}

}  // namespace

// E.g. code 20007 with a limit of 300 fills the placeholder of whichever text the lookup gave; the
// fallback becomes "评论内容只能在1到300个字符之间".
std::optional<std::string> KXComShowToast::textForError(const lx::Error& error) {
    for (const auto& row : kCodeTexts) {
        if (row.code != error.code)
            continue;
        if (!row.fallback)
            return std::nullopt;
        std::string text = entry(row.key, row.fallback);
        // The limit fills the one placeholder of whichever text the table gave.
        return row.code == 20007 ? KXComResources::fill(text, comment_length()) : text;
    }
    // Reached only for codes with no row, silent rows having returned already.
    if (error.domain == CommunityService::urlErrorDomain)
        return entry("KXCom_Network_fail", "网络请求失败");
    return std::nullopt;
}

void KXComShowToast::fetchFailWithNoticeMessage(const std::string& text) {
    // Gravity is written to the shared settings, not to this toast's own, so it stays for later
    // toasts that use them.
    lx::ToastView::shared_settings().gravity = lx::ToastGravity::Bottom;
    lx::ToastView::make_text(text)->show();
}

void KXComShowToast::showFetchResultTipWithError(const std::optional<lx::Error>& error) {
    if (!error)
        return;
    // URL-domain errors skip the code table here and use the key "Network request failed", not the
    // "KXCom_Network_fail" of textForError.
    if (error->domain == CommunityService::urlErrorDomain)
        show("Network request failed", "网络请求失败");
    else
        hanelerErrorWithError(*error);
}

void KXComShowToast::hanelerErrorWithError(const lx::Error& error) {
    // Silent codes and unknown codes outside the URL domain show nothing.
    if (auto text = textForError(error))
        fetchFailWithNoticeMessage(*text);
}

void KXComShowToast::createFeedSuccess() {
    show("Create_Feed_Success", "消息发送成功");
}

void KXComShowToast::notSupportPlatform() {
    show("Not Support Platform", "暂不支持该平台登录");
}

void KXComShowToast::showNoMore() {
    show(nullptr, "已加载全部数据");
}

void KXComShowToast::spamSuccess(const std::optional<lx::Error>& error) {
    show_or_report(error, "Spam_Success", "举报消息成功");
}

void KXComShowToast::spamComment(const std::optional<lx::Error>& error) {
    show_or_report(error, "Spam_Comment_Success", "举报评论成功");
}

// Success passes a null key, so it always shows "举报用户成功"; any error other than 40002 and 40004
// goes through showFetchResultTipWithError.
void KXComShowToast::spamUser(const std::optional<lx::Error>& error) {
    // Each code has a key of its own, so the table can hold both texts.
    if (error && error->code == 40002)
        show("User has been spam", "该用户已经被举报过了");
    else if (error && error->code == 40004)
        show("User has been spam by you", "你已经举报过了");
    else
        show_or_report(error, nullptr, "举报用户成功");
}

void KXComShowToast::commentMoreWord() {
    // Calls make_text directly, so the toast takes whatever gravity the shared settings hold. E.g.
    // a limit of 300 gives "评论内容不能超过300个字".
    std::string text = KXComResources::string("Comment More word", "评论内容不能超过%d个字");
    lx::ToastView::make_text(KXComResources::fill(text, comment_length()))->show();
}

// Any error, whatever its code, shows the save failure; the error itself is not shown.
void KXComShowToast::saveIamgeResultNotice(const std::optional<lx::Error>& error) {
    if (error)
        show("Image save fail!", "保存图片失败");
    else
        show("Image save succeed!", "保存图片成功");
}

void KXComShowToast::favouriteFeedFail_isFavourite(const std::optional<lx::Error>& error,
                                                   bool isFavourite) {
    // isFavourite picks which success text a missing error shows; an error shows its own toast
    // instead.
    if (isFavourite)
        show_or_report(error, "Favourite_Success", "收藏成功");
    else
        show_or_report(error, "DisFavourite_Success", "取消收藏成功");
}

void KXComShowToast::showNotInstall() {
    show("Not_Install", "抱歉，您没有安装微信客户端");
}

// focused picks the follow or unfollow text shown when there is no error.
void KXComShowToast::focuseUserSuccess_focused(const std::optional<lx::Error>& error,
                                               bool focused) {
    show_followed(error, focused);
}

void KXComShowToast::focusTopicFail_focused(const std::optional<lx::Error>& error, bool focused) {
    show_followed(error, focused);
}

void KXComShowToast::accountEmailNotExist() {
    show("user_email_not_exist", "账号不存在");
}

void KXComShowToast::accountEmailDuplicated() {
    show("user_email_duplicated", "此账号已被使用，换一个吧");
}

void KXComShowToast::accountPasswordWrong() {
    show("user_password_wrong", "您的账号或密码错误");
}

void KXComShowToast::accountNicknameEmpty() {
    show("user_nickname_empty", "请输入昵称");
}

void KXComShowToast::accountNicknameDuplicated() {
    show("user_nickname_duplicated", "用户名已存在");
}

void KXComShowToast::accountModifyProfileSuccess() {
    show("user_modify_profile_success", "保存成功");
}

void KXComShowToast::accountEmailEmpty() {
    show("user_email_emtpy", "请输入您的账号");
}

void KXComShowToast::accountEmailInvalid() {
    show("user_email_invalid", "邮箱无效，请正确输入邮箱");
}

void KXComShowToast::accountPasswordEmpty() {
    show("user_password_empty", "请输入密码");
}

void KXComShowToast::accountPasswordInvalid() {
    // The range is filled after the lookup, so the fallback becomes "密码须为6~18位字母或数字".
    fetchFailWithNoticeMessage(
        KXComResources::fill(entry("user_password_invalid", "密码须为%@位字母或数字"), "6~18"));
}

void KXComShowToast::accountNicknameInvalid() {
    show("user_nickname_invalid", "昵称必须为2~20个中英文字符");
}

void KXComShowToast::accountRegisterSuccess() {
    show("user_register_success", "注册成功");
}

void KXComShowToast::accountLoginSuccess() {
    show("user_login_success", "登录成功");
}

void KXComShowToast::accountLoginLocked(int64_t seconds) {
    // Rounds up to whole minutes, at least one: 61 s gives (61 + 59) / 60 = 2, and 0 or negative
    // seconds give 1.
    const int64_t minutes = std::max<int64_t>(1, (seconds + 59) / 60);
    fetchFailWithNoticeMessage(KXComResources::fill(
        entry("user_login_locked", "密码错误次数太多，请%d分钟后再试"), std::to_string(minutes)));
}

void KXComShowToast::accountFindPasswordSuccess() {
    // Duration and gravity are set on this toast's own settings only, so the shared settings are
    // left as they are.
    auto toast = lx::ToastView::make_text(
        entry("user_find_password_success", "以发送验证邮件到您的邮箱，去邮箱修改密码吧！"));
    toast->settings().duration_ms = findPasswordDurationMs;
    toast->settings().gravity = lx::ToastGravity::Bottom;
    toast->show();
}

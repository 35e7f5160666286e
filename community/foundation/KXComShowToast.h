#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"

// Turns the results and errors of community requests into short toasts at the bottom of the
// window. Every text comes from the strings table by key, with the shipped Chinese text as the
// fallback. Class operations only, main thread only.
class KXComShowToast {
public:
    KXComShowToast() = delete;

    // The text an error's code shows: nothing for a silent code; for a code the table lacks,
    // "网络请求失败" in the URL error domain and nothing in any other.
    static std::optional<std::string> textForError(const lx::Error& error);

    static void fetchFailWithNoticeMessage(const std::string& text);
    static void showFetchResultTipWithError(const std::optional<lx::Error>& error);
    static void hanelerErrorWithError(const lx::Error& error);

    static void createFeedSuccess();
    static void notSupportPlatform();
    static void showNoMore();
    static void spamSuccess(const std::optional<lx::Error>& error);
    static void spamComment(const std::optional<lx::Error>& error);
    static void spamUser(const std::optional<lx::Error>& error);
    static void commentMoreWord();
    static void saveIamgeResultNotice(const std::optional<lx::Error>& error);
    static void favouriteFeedFail_isFavourite(const std::optional<lx::Error>& error,
                                              bool isFavourite);

    // Nothing in the application calls the toasts below yet; kept for the screens that will (a
    // share without WeChat, a follow outside the user lists, an account server that tells an
    // unknown e-mail from a wrong password, a profile save). The widget gallery shows each.
    static void showNotInstall();
    // "关注成功" or "取消关注成功", or the error's toast; users and topics share the texts.
    static void focuseUserSuccess_focused(const std::optional<lx::Error>& error, bool focused);
    static void focusTopicFail_focused(const std::optional<lx::Error>& error, bool focused);
    static void accountEmailNotExist();
    static void accountEmailDuplicated();
    static void accountPasswordWrong();
    static void accountNicknameEmpty();
    static void accountNicknameDuplicated();
    static void accountModifyProfileSuccess();

    static void accountEmailEmpty();
    static void accountEmailInvalid();
    static void accountPasswordEmpty();
    static void accountPasswordInvalid();
    static void accountNicknameInvalid();
    static void accountRegisterSuccess();
    static void accountLoginSuccess();
    // Too many wrong passwords lately: the login is refused for the given seconds.
    static void accountLoginLocked(int64_t seconds);
    static void accountFindPasswordSuccess();

    // How long the find-password toast stays.
    static constexpr double findPasswordDurationMs = 2000;
};

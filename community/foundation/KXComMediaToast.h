#pragma once

#include <optional>

#include "platform/foundation/Error.h"

// The two toasts of the picture views: a failed picture load and the album's answer to a save.
// A stand-in over the app-wide HUD message until the community toasts (KXComShowToast) are
// merged; its texts are theirs. Main thread only.
class KXComMediaToast {
public:
    KXComMediaToast() = delete;

    static constexpr const char* kNetworkFailedText = "网络请求失败";
    static constexpr const char* kSaveSucceededText = "保存图片成功";
    static constexpr const char* kSaveFailedText = "保存图片失败";
    static constexpr double kDuration = 2;

    // "网络请求失败" for a failure of the URL-loading domain; nothing for any other.
    static void showFetchResultTipWithError(const std::optional<lx::Error>& error);
    static void saveIamgeResultNotice(const std::optional<lx::Error>& error);
};

/*
 * Checks account form input in a fixed order and stops at the first rule broken, showing only that
 * rule's toast.
 */
#include "community/foundation/KXComAccountCheck.h"

#include "community/foundation/KXComShowToast.h"
#include "platform/foundation/Text.h"
#include "services/community/common/CommunityUtils.h"

bool KXComAccountCheck::checkEmail_password(const std::string& email, const std::string& password) {
    if (email.empty()) {
        KXComShowToast::accountEmailEmpty();
        return false;
    }
    if (!CommunityUtils::isValidEmail(email)) {
        KXComShowToast::accountEmailInvalid();
        return false;
    }
    if (password.empty()) {
        KXComShowToast::accountPasswordEmpty();
        return false;
    }
    // The length counts UTF-16 units, so a character outside the basic plane counts as two; a
    // 5-letter password gives 5 and fails the minimum of 6.
    const auto length = lx::Text::utf16_length(password);
    if (length < passwordMinLength || length > passwordMaxLength ||
        !CommunityUtils::isLettersOrDigits(password)) {
        KXComShowToast::accountPasswordInvalid();
        return false;
    }
    return true;
}

// The nickname check has no separate empty case: an empty nickname has length 0, is below the
// minimum of 2, and gets the nickname-invalid toast.
bool KXComAccountCheck::checkNickname(const std::string& nickname) {
    const auto length = lx::Text::utf16_length(nickname);
    if (length < nicknameMinLength || length > nicknameMaxLength ||
        CommunityUtils::hasSpecialCharacters(nickname)) {
        KXComShowToast::accountNicknameInvalid();
        return false;
    }
    return true;
}

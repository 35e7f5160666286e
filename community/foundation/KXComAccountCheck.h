#pragma once

#include <cstddef>
#include <string>

// The checks of the e-mail login and registration forms. Each shows the toast of the first
// rule the input breaks and answers whether it passed. Main thread only.
class KXComAccountCheck {
public:
    KXComAccountCheck() = delete;

    static constexpr std::size_t passwordMinLength = 6;
    static constexpr std::size_t passwordMaxLength = 18;
    static constexpr std::size_t nicknameMinLength = 2;
    static constexpr std::size_t nicknameMaxLength = 20;

    // E-mail present and well formed, then the password: present, 6 to 18 letters or digits.
    static bool checkEmail_password(const std::string& email, const std::string& password);
    // 2 to 20 UTF-16 units of letters, digits, underscore and CJK ideographs.
    static bool checkNickname(const std::string& nickname);
};

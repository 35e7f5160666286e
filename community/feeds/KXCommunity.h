#pragma once

#include <string>

// The community UI's entry point.
class KXCommunity {
public:
    KXCommunity() = delete;

    // Gives the community service its app key and secret, and the login gate and the share
    // manager the app key. Called once at start-up; reports no failure.
    static void setAppKey_withAppSecret(const std::string& app_key, const std::string& app_secret);
};

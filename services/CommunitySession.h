#pragma once

#include <mutex>
#include <optional>
#include <string>

// The community service client's session: the app key and secret the client signs its calls
// with. Set once at start-up; held in memory only and never logged. Thread-safe.
class CommunitySession {
public:
    static CommunitySession& shared();

    CommunitySession() = default;
    CommunitySession(const CommunitySession&) = delete;
    CommunitySession& operator=(const CommunitySession&) = delete;

    void set_app_key(std::string app_key);
    void set_app_secret(std::string app_secret);
    std::optional<std::string> app_key();
    std::optional<std::string> app_secret();

    // Forgets the keys.
    void reset();

private:
    std::mutex mutex_;
    std::optional<std::string> app_key_;
    std::optional<std::string> app_secret_;
};

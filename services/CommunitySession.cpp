/*
 * Stores the key and secret as optionals behind one mutex. Each getter returns a copy taken under
 * the lock, and reset() empties both together.
 */
#include "services/CommunitySession.h"

CommunitySession& CommunitySession::shared() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* session = new CommunitySession();
    return *session;
}

void CommunitySession::set_app_key(std::string app_key) {
    std::lock_guard lock(mutex_);
    // Each set replaces any earlier value.
    app_key_ = std::move(app_key);
}

void CommunitySession::set_app_secret(std::string app_secret) {
    std::lock_guard lock(mutex_);
    app_secret_ = std::move(app_secret);
}

std::optional<std::string> CommunitySession::app_key() {
    std::lock_guard lock(mutex_);
    return app_key_;
}

std::optional<std::string> CommunitySession::app_secret() {
    std::lock_guard lock(mutex_);
    return app_secret_;
}

void CommunitySession::reset() {
    std::lock_guard lock(mutex_);
    app_key_.reset();
    app_secret_.reset();
}

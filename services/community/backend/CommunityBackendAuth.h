#pragma once

#include <any>
#include <string>

#include "services/community/backend/CommunityBackendCall.h"

// Logins, sessions and the per-user configuration. No login trusts a bare identifier: a ticket
// from an e-mail login or sign-up, a per-install secret (guest), or a platform token checked by
// SocialTokenVerifier. Tokens, tickets and guest secrets are stored only as SHA-256 hashes.
class CommunityBackendAuth {
public:
    static constexpr int64_t ticket_lifetime_ms = 5 * 60 * 1000;

    // The uid of a live session for the token made for the caller's install, refreshing its last
    // use; empty otherwise.
    static std::string session_uid(CommunityBackendCall& call, const std::string& token);

    // auth.login's slow step: a platform token is checked with SocialTokenVerifier before the
    // store is locked. The verifier's Result, or nothing for other proofs.
    static std::any check_platform_token(const nlohmann::json& args,
                                         const CommunityBackendConfig& config);
    static CommunityBackendOutcome login(CommunityBackendCall& call);
    static CommunityBackendOutcome logout(CommunityBackendCall& call);
    static CommunityBackendOutcome email_login(CommunityBackendCall& call);
    static CommunityBackendOutcome sign_up(CommunityBackendCall& call);
    static CommunityBackendOutcome forgot_password(CommunityBackendCall& call);
    static CommunityBackendOutcome config(CommunityBackendCall& call);
    static CommunityBackendOutcome template_choice(CommunityBackendCall& call);

    // 0 when the name may be used by `uid` (empty for a new user), else 10010, 10012, 10013 or
    // 10016.
    static int check_name(CommunityBackendCall& call,
                          const std::string& name,
                          const std::string& uid);
};

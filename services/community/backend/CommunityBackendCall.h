#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

class CommunityDatabase;
struct CommunityBackendConfig;

// One request as the backend's handlers see it, after the envelope, the signature and the
// session were checked.
struct CommunityBackendCall {
    CommunityDatabase& db;
    const CommunityBackendConfig& config;
    int64_t now = 0;         // epoch milliseconds
    std::string install;     // the caller's install id
    std::string viewer;      // the session's uid; empty for a visitor
    std::string token_hash;  // the session's stored hash; empty for a visitor
    const nlohmann::json& args;
    // Users and topics already built for this request: a page of one author's posts, or of
    // one topic's, builds them once.
    std::map<std::string, nlohmann::json> users = {};
    std::map<std::string, nlohmann::json> topics = {};
    // What the operation's slow step made before the store was locked (see the operations
    // table of EmbeddedCommunityBackend); empty for operations without one.
    std::any prepared = {};
    // Set by a write that must survive a power cut as soon as it is answered (an account made,
    // a password changed, a post): the backend syncs the log before it replies.
    bool durable_at_once = false;
};

// What a handler answers: data and paging, or a failure code with its English reason.
struct CommunityBackendOutcome {
    nlohmann::json data = nlohmann::json::object();
    nlohmann::json page;
    int code = 0;
    std::string reason;
    int64_t retry_after = 0;  // seconds until a throttled call may be tried again

    static CommunityBackendOutcome ok(nlohmann::json data = nlohmann::json::object(),
                                      nlohmann::json page = nullptr) {
        return {std::move(data), std::move(page), 0, {}, 0};
    }
    static CommunityBackendOutcome fail(int code, std::string reason) {
        return {nlohmann::json::object(), nullptr, code, std::move(reason), 0};
    }
    bool failed() const { return code != 0; }
};

#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

class CommunityDatabase;
struct CommunityBackendCall;

// The welcome conversation of the demo content: a seeded user's private letter that every new
// account finds in its letters, so the letters list, the chat and the unread counts have
// something to show from the start. The seed stores the letter; nothing is sent without it.
class CommunityBackendWelcome {
public:
    CommunityBackendWelcome() = delete;

    // Keeps the seed's "welcome_letter" ({"creator": uid, "messages": [text, ...]}).
    static bool store(CommunityDatabase& db, const nlohmann::json& letter);
    // Sends the stored letter to a user at its first configuration; a store failure only skips
    // it. Runs outside any transaction.
    static void greet(CommunityBackendCall& call, const std::string& uid);
};

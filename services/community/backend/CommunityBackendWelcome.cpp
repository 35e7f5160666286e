/*
 * Stores the seed's welcome letter as JSON text under one meta key and later copies it into a new
 * user's letters. store checks the letter's shape and overwrites any letter stored before. greet
 * reads the letter back and gives up quietly when it is missing, unparsable, from the recipient,
 * or from a creator who is not a user. Otherwise greet writes the letter row and its messages in
 * one transaction and does not report the result.
 */
#include "services/community/backend/CommunityBackendWelcome.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonReader.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/backend/CommunityBackendCall.h"
#include "services/community/backend/CommunityBackendRow.h"
#include "services/community/common/CommunityDatabase.h"

using nlohmann::json;
using Args = CommunityBackendArgs;
using Row = CommunityBackendRow;

namespace {

constexpr const char* kMetaKey = "welcome_letter";

}  // namespace

bool CommunityBackendWelcome::store(CommunityDatabase& db, const json& letter) {
    if (!letter.is_object() || !letter.value("creator", json()).is_string() ||
        !letter.value("messages", json()).is_array())
        return false;
    return db.run("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)",
                  {std::string(kMetaKey), letter.dump()});
}

void CommunityBackendWelcome::greet(CommunityBackendCall& call, const std::string& uid) {
    json row = call.db.query_one("SELECT value FROM meta WHERE key = ?", {std::string(kMetaKey)});
    // A missing meta row gives no letter, the same as text that does not parse.
    auto letter = row.is_null() ? std::nullopt : lx::JsonReader::parse(Row::text(row, "value"));
    if (!letter || !letter->is_object())
        return;
    const std::string from = letter->value("creator", std::string());
    // The creator must exist and must not be the new user. A letter to oneself would put the same
    // uid in both uid_low and uid_high.
    if (from.empty() || from == uid ||
        call.db.query_one("SELECT 1 AS f FROM users WHERE uid = ?", {from}).is_null())
        return;
    const std::string id = Args::new_id();
    // Each message takes the next time so they keep their order. With now = 1000 and three
    // messages, they get 1000, 1001 and 1002, and updated_at ends at 1003.
    int64_t at = call.now;
    call.db.transaction([&] {
        // The uids are stored sorted, the same way letter_between does, so a later chat between
        // the two finds this letter.
        if (!call.db.run("INSERT INTO letters(id, uid_low, uid_high, created_at, updated_at) "
                         "VALUES(?, ?, ?, ?, ?)",
                         {id, std::min(from, uid), std::max(from, uid), at, at}))
            return false;
        for (const auto& message : letter->value("messages", json::array())) {
            // Entries that are not strings are skipped without failing the letter.
            if (!message.is_string())
                continue;
            if (!call.db.run("INSERT INTO messages(id, letter_id, sender, content, created_at) "
                             "VALUES(?, ?, ?, ?, ?)",
                             {Args::new_id(), id, from, message.get<std::string>(), at++}))
                return false;
        }
        return call.db.run("UPDATE letters SET updated_at = ? WHERE id = ?", {at, id});
    });
}

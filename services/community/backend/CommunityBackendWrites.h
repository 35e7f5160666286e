#pragma once

#include "services/community/backend/CommunityBackendCall.h"

// Posts, comments, likes, favourites, reports, follows, profiles and private letters. Every
// handler runs with a session; counts change in the same transaction as the rows they count.
class CommunityBackendWrites {
public:
    // A post with a `send_key` (an id of the client's) that its writer sent already answers the
    // post made then, or 20001 when it was deleted since, and makes none.
    static CommunityBackendOutcome post_feed(CommunityBackendCall& call);
    // The post the viewer sent with `send_key`: {"feed_id": its id}, or null for none.
    static CommunityBackendOutcome sent_feed(CommunityBackendCall& call);
    static CommunityBackendOutcome forward_feed(CommunityBackendCall& call);
    static CommunityBackendOutcome like_feed(CommunityBackendCall& call);
    static CommunityBackendOutcome favourite_feed(CommunityBackendCall& call);
    static CommunityBackendOutcome delete_feed(CommunityBackendCall& call);
    static CommunityBackendOutcome report(CommunityBackendCall& call, const char* kind);
    static CommunityBackendOutcome share_stat(CommunityBackendCall& call);
    static CommunityBackendOutcome post_comment(CommunityBackendCall& call);
    static CommunityBackendOutcome like_comment(CommunityBackendCall& call);
    static CommunityBackendOutcome delete_comment(CommunityBackendCall& call);
    static CommunityBackendOutcome follow_user(CommunityBackendCall& call);
    static CommunityBackendOutcome update_profile(CommunityBackendCall& call);
    static CommunityBackendOutcome follow_topic(CommunityBackendCall& call);
    static CommunityBackendOutcome all_topics(CommunityBackendCall& call);
    static CommunityBackendOutcome open_letter(CommunityBackendCall& call);
    static CommunityBackendOutcome send_message(CommunityBackendCall& call);
};

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"

class CommunityBackend;

// The community service as a whole: its error domains and error maker, the names of the
// notifications it posts, and the backend its client talks to.
class CommunityService {
public:
    static constexpr const char* errorDomain = "CommunityServiceErrorDomain";
    static constexpr const char* urlErrorDomain = "NSURLErrorDomain";

    static constexpr const char* userDidNotLoginNotification =
        "kKXComUserDidNotLoginErrorNotification";
    static constexpr const char* communityInvalidNotification =
        "kKXComCommunityInvalidErrorNotification";
    static constexpr const char* feedDeletedNotification = "kKXComFeedDeletedFinishNotification";
    static constexpr const char* unreadRefreshNotification =
        "kKXComUnreadNotificationRefreshNotification";
    static constexpr const char* followTopicNotification = "kKXComFollowTopicNotification";
    static constexpr const char* getTokenSucceedNotification = "kKXComGetTokenSucceedNotification";

    using ErrorMaker =
        std::function<lx::Error(const std::string& domain, int code, const std::string& reason)>;

    // The application's error maker; until one is set, errors are made as they are given.
    static void setErrorMaker(ErrorMaker maker);
    static lx::Error makeError(const std::string& domain, int code, const std::string& reason);

    // The backend, made on first use: a remote one when the setting "community_server_url"
    // names a host, else the embedded one in the app home (which opens on its first request).
    static std::shared_ptr<CommunityBackend> backend();
    // Replaces the backend (tests; a null one is made again on next use).
    static void setBackend(std::shared_ptr<CommunityBackend> backend);

    // Forgets the backend, the client's records and the session (tests, a changed app home).
    static void reset();

    // Makes the writes the backend answered durable, for a process about to end: the embedded
    // backend's log is synced now rather than a second later, which would never come, and so
    // are the client's own store's writes (the session, the unsent post). Makes no backend and
    // opens no store. From the main thread, once the transfers are cancelled; it waits for no
    // request still running.
    static void syncBeforeExit();
};

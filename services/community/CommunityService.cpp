/*
 * Holds the process-wide state behind CommunityService's static calls: an optional error maker and
 * a backend made on first use, both guarded by one mutex. Each call copies what it needs under the
 * lock and works after releasing it, so backend work and the maker run unlocked.
 */
#include "services/community/CommunityService.h"

#include <mutex>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/ServiceAddress.h"
#include "services/community/CommunityDraftPictures.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityStore.h"
#include "services/community/backend/CommunityBackendConfig.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"
#include "services/community/backend/RemoteCommunityBackend.h"

namespace {

struct ServiceState {
    std::mutex mutex;
    CommunityService::ErrorMaker maker;
    std::shared_ptr<CommunityBackend> backend;
};

ServiceState& state() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* service = new ServiceState();
    return *service;
}

std::shared_ptr<CommunityBackend> make_backend() {
    if (auto server = lx::ServiceAddress::from_setting("community_server_url"))
        return std::make_shared<RemoteCommunityBackend>(*server);
    return std::make_shared<EmbeddedCommunityBackend>(
        lx::AppPaths::home() / "community" / "backend.sqlite",
        CommunityBackendConfig::from_settings());
}

}  // namespace

void CommunityService::setErrorMaker(ErrorMaker maker) {
    std::lock_guard lock(state().mutex);
    state().maker = std::move(maker);
}

lx::Error CommunityService::makeError(const std::string& domain,
                                      int code,
                                      const std::string& reason) {
    // Copied under the lock and called once it is released, so a maker that calls back into
    // setErrorMaker or backend does not block on the non-recursive mutex it would otherwise hold.
    ErrorMaker maker;
    {
        std::lock_guard lock(state().mutex);
        maker = state().maker;
    }
    return maker ? maker(domain, code, reason) : lx::Error{domain, code, reason};
}

std::shared_ptr<CommunityBackend> CommunityService::backend() {
    std::lock_guard lock(state().mutex);
    // Made while the lock is held, so two first callers on different threads get the same backend
    // rather than two.
    if (!state().backend)
        state().backend = make_backend();
    return state().backend;
}

void CommunityService::setBackend(std::shared_ptr<CommunityBackend> backend) {
    std::lock_guard lock(state().mutex);
    state().backend = std::move(backend);
}

void CommunityService::reset() {
    // Clearing the pointer makes the next backend() call build a fresh one from the current
    // settings and app home.
    setBackend(nullptr);
    CommunityStore::shared().reset();
    CommunitySession::shareInstance().reset();
}

void CommunityService::syncBeforeExit() {
    std::shared_ptr<CommunityBackend> made;
    {
        std::lock_guard lock(state().mutex);
        // Only a backend already made is synced; none is created here, and the sync runs without
        // holding the mutex.
        made = state().backend;
    }
    if (made)
        made->sync_before_exit();
    // The pool drops the unsent post's picture writes that have not started.
    CommunityDraftPictures::shared().finish();
    CommunityStore::shared().sync_before_exit();
}

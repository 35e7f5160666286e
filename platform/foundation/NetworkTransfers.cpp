#include "platform/foundation/NetworkTransfers.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/CurlLibrary.h"

namespace lx {

namespace {

// How long a transfer waits for its sockets before it looks again; curl shortens the wait to
// its own time-outs, and cancel_all wakes it sooner.
constexpr int kPollMilliseconds = 1000;

struct InFlight {
    std::mutex mutex;
    // The multi handles of the transfers running now, and the library that woke them.
    std::unordered_set<CURLM*> handles;
    const CurlLibrary* curl = nullptr;
    std::atomic<bool> cancelled{false};
};

// Never destroyed: workers may still be inside a transfer while the process exits.
InFlight& in_flight() {
    static auto* state = new InFlight();
    return *state;
}

// Lists the handle so cancel_all can wake it; false once everything is cancelled.
bool enter(const CurlLibrary& curl, CURLM* multi) {
    InFlight& state = in_flight();
    std::lock_guard lock(state.mutex);
    if (state.cancelled)
        return false;
    state.curl = &curl;
    state.handles.insert(multi);
    return true;
}

// After this cancel_all no longer reaches the handle, so it may be cleaned up.
void leave(CURLM* multi) {
    InFlight& state = in_flight();
    std::lock_guard lock(state.mutex);
    state.handles.erase(multi);
}

CURLcode finished_result(const CurlLibrary& curl, CURLM* multi) {
    int left = 0;
    while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            return message->data.result;
    }
    return CURLE_RECV_ERROR;
}

CURLcode run(const CurlLibrary& curl, CURLM* multi) {
    for (;;) {
        int running = 0;
        if (curl.multi_perform(multi, &running) != CURLM_OK)
            return CURLE_FAILED_INIT;
        if (running == 0)
            return finished_result(curl, multi);
        if (NetworkTransfers::cancelled())
            return CURLE_ABORTED_BY_CALLBACK;
        if (curl.multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK)
            return CURLE_FAILED_INIT;
    }
}

}  // namespace

CURLcode NetworkTransfers::perform(const CurlLibrary& curl, CURL* transfer) {
    std::unique_ptr<CURLM, decltype(curl.multi_cleanup)> multi(curl.multi_init(),
                                                               curl.multi_cleanup);
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (!enter(curl, multi.get()))
        return CURLE_ABORTED_BY_CALLBACK;
    // A silent host holds the transfer until its time-out: a pool worker here is waiting, not
    // computing, so its pool starts others meanwhile and a headless frame does not wait it out.
    ThreadPool::BlockingScope waiting;
    CURLcode result = CURLE_FAILED_INIT;
    if (curl.multi_add_handle(multi.get(), transfer) == CURLM_OK) {
        result = run(curl, multi.get());
        curl.multi_remove_handle(multi.get(), transfer);
    }
    leave(multi.get());
    return result;
}

void NetworkTransfers::cancel_all() {
    InFlight& state = in_flight();
    std::lock_guard lock(state.mutex);
    state.cancelled = true;
    for (CURLM* multi : state.handles)
        state.curl->multi_wakeup(multi);
}

bool NetworkTransfers::cancelled() {
    return in_flight().cancelled;
}

bool NetworkTransfers::any_in_flight() {
    InFlight& state = in_flight();
    std::lock_guard lock(state.mutex);
    return !state.handles.empty();
}

}  // namespace lx

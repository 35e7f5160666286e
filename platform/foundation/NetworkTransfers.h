#pragma once

#include <curl/curl.h>

namespace lx {

class CurlLibrary;

// Runs the process's libcurl transfers so that they can all be ended at once. A transfer
// waiting on a host that never answers would otherwise hold its worker until its time-out,
// and the process's exit would wait for it; each transfer here waits on a multi handle of its
// own, which cancel_all() wakes. Any thread.
class NetworkTransfers {
public:
    // Performs the transfer as curl_easy_perform does, on the calling thread, marked as waiting
    // (ThreadPool::BlockingScope). Answers
    // CURLE_ABORTED_BY_CALLBACK when the transfer was cancelled, before it started or while
    // it ran.
    static CURLcode perform(const CurlLibrary& curl, CURL* transfer);

    // Ends every transfer in flight within moments and refuses every later one, for good: the
    // process is about to exit.
    static void cancel_all();
    static bool cancelled();

    // Whether a transfer is on the network now. A host on a clock of its own reads it to keep
    // that clock from running ahead of replies, which come in real time.
    static bool any_in_flight();
};

}  // namespace lx

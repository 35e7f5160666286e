/*
 * Serves a body of 'x' bytes one chunk at a time, pausing one interval between chunks. With a
 * declared length the server asks for each offset itself; when chunked, each request keeps its own
 * offset. Both paths write through send. send pauses on the condition variable that finish and
 * wait_until_dropped share, so finish cuts a pause short and a failed write wakes a waiter. sent_
 * and dropped_ are atomics because the test thread reads them while server threads write them.
 */
#include "tests/support/TrickledBody.h"

#include <httplib.h>

#include <algorithm>
#include <string>
#include <thread>

namespace lx::test {

TrickledBody::TrickledBody(std::size_t size,
                           bool declared,
                           std::size_t chunk,
                           std::chrono::milliseconds interval)
    : size_(size), declared_(declared), chunk_(chunk), interval_(interval) {}

TrickledBody::~TrickledBody() {
    // Wakes any provider still pausing in wait_interval, so server threads stop sending before the
    // members they read go.
    finish();
}

void TrickledBody::handle(const httplib::Request&, httplib::Response& response) {
    if (declared_) {
        response.set_content_provider(
            size_, "image/jpeg", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                return send(sink, offset);
            });
        return;
    }
    // Chunked providers are given no offset, so each request keeps one in a counter its lambda
    // shares: size 10 with chunk 4 sends 4, 4, 2, then done.
    auto offset = std::make_shared<std::size_t>(0);
    response.set_chunked_content_provider("image/jpeg",
                                          [this, offset](std::size_t, httplib::DataSink& sink) {
                                              if (*offset >= size_) {
                                                  sink.done();
                                                  return true;
                                              }
                                              if (!send(sink, *offset))
                                                  return false;
                                              *offset += std::min(chunk_, size_ - *offset);
                                              return true;
                                          });
}

bool TrickledBody::send(httplib::DataSink& sink, std::size_t offset) {
    if (offset > 0 && !wait_interval())
        return false;
    const std::string piece(std::min(chunk_, size_ - offset), 'x');
    if (!sink.is_writable() || !sink.write(piece.data(), piece.size())) {
        {
            std::lock_guard lock(mutex_);
            dropped_ = true;
        }
        changed_.notify_all();
        return false;
    }
    sent_ += piece.size();
    return true;
}

bool TrickledBody::wait_interval() {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate, so a pause cut short by finish gives false and a full
    // interval gives true.
    return !changed_.wait_for(lock, interval_, [this] { return finished_; });
}

void TrickledBody::finish() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

bool TrickledBody::wait_until_dropped(double seconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return dropped_.load(); });
}

}  // namespace lx::test

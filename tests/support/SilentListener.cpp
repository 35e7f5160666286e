/*
 * Opens a loopback TCP listener on a port the kernel chooses. A background thread accepts every
 * connection and holds it open without reading or writing. The accepted descriptors and their
 * count sit under one mutex. wait_for_connections sleeps on a condition variable that the thread
 * notifies, and hang_up closes whatever has been taken. The destructor stops the thread before
 * closing the listener and the connections.
 */
#include "tests/support/SilentListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace lx::test {

SilentListener::SilentListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so bind picks a free one and getsockname then reads which one it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("SilentListener: cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    // Started last, once listener_ and port_ are set, because the thread reads listener_.
    thread_ = std::thread([this] { accept_connections(); });
}

SilentListener::~SilentListener() {
    // Shutting the listener down ends the accept the thread is blocked in.
    ::shutdown(listener_, SHUT_RDWR);
    // Joined before close, so the thread never calls accept on a closed or reused descriptor.
    thread_.join();
    ::close(listener_);
    // After the join, so no new connection can be added while the list is being closed.
    hang_up();
}

std::string SilentListener::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void SilentListener::accept_connections() {
    for (;;) {
        // Fails once the listener is shut down, which ends the loop and the thread.
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        std::lock_guard lock(mutex_);
        connections_.push_back(connection);
        // accepted_ counts every connection ever taken, while hang_up empties connections_, so a
        // wait made after hang_up still counts the closed ones.
        ++accepted_;
        connected_.notify_all();
    }
}

bool SilentListener::wait_for_connections(size_t count, double timeout_seconds) {
    std::unique_lock lock(mutex_);
    // The predicate guards against spurious wakeups and returns true at once when enough
    // connections are already in.
    return connected_.wait_for(lock, std::chrono::duration<double>(timeout_seconds),
                               [&] { return accepted_ >= count; });
}

void SilentListener::hang_up() {
    std::lock_guard lock(mutex_);
    for (int connection : connections_)
        ::close(connection);
    connections_.clear();
}

}  // namespace lx::test

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/SmokeRun.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/widgets/RemoteImageView.h"

namespace {

// A loopback port that takes connections and never answers: every download from it hangs
// until its time-out. Kept open for the whole run.
class SilentHost {
public:
    SilentHost() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* raw = reinterpret_cast<sockaddr*>(&address);
        if (fd_ < 0 || bind(fd_, raw, length) != 0 || listen(fd_, 512) != 0 ||
            getsockname(fd_, raw, &length) != 0)
            throw std::runtime_error("SilentHost: cannot listen on loopback");
        port_ = ntohs(address.sin_port);
    }

    std::string url(int n) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/pic" + std::to_string(n) + ".png";
    }

private:
    int fd_;
    int port_ = 0;
};

// How long a serial queue's task waits to start while 32 picture downloads hang: each
// iteration starts 32 more on remote image views, then times one task on a serial queue.
void BM_SerialTaskWhile32DownloadsHang(benchmark::State& state) {
    static SilentHost host;
    static int next_picture = 0;
    auto queue = lx::DispatchQueue::make_serial("bench.list");
    std::vector<std::shared_ptr<lx::RemoteImageView>> views;
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i) {
            views.push_back(lx::View::make<lx::RemoteImageView>(lx::Rect(0, 0, 40, 40)));
            views.back()->set_image_url(host.url(next_picture++));
        }
        const auto start = std::chrono::steady_clock::now();
        lx::Semaphore ran;
        queue->async([&ran] { ran.signal(); });
        ran.wait();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_SerialTaskWhile32DownloadsHang)
    ->UseManualTime()
    ->Iterations(lx::bench::iterations(4))
    ->Unit(benchmark::kMillisecond);

}  // namespace

/*
 * Times the dispatch layer's cost per task: closures posted to the main run loop and drained, a
 * timer added and cancelled at once, and closures queued on a serial queue. The batched cases do
 * 100 tasks an iteration and report items as iterations times 100.
 */
#include <benchmark/benchmark.h>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"

namespace {

void BM_RunLoopPostAndDrain(benchmark::State& state) {
    lx::RunLoop& loop = lx::RunLoop::main();
    int ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            loop.post([&] { ++ran; });
        // Runs this iteration's 100 closures on this thread before the next batch is posted.
        loop.drain();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RunLoopPostAndDrain);

void BM_RunLoopAddAndCancelTimer(benchmark::State& state) {
    lx::RunLoop& loop = lx::RunLoop::main();
    for (auto _ : state)
        loop.cancel_timer(loop.add_timer(60, [] {}));
}
BENCHMARK(BM_RunLoopAddAndCancelTimer);

void BM_SerialQueueAsyncThenSync(benchmark::State& state) {
    auto queue = lx::DispatchQueue::make_serial("bench");
    int ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            queue->async([&] { ++ran; });
        // On a serial queue the empty sync block runs after the 100 queued closures, so its return
        // marks the batch done.
        queue->sync([] {});
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SerialQueueAsyncThenSync);

}  // namespace

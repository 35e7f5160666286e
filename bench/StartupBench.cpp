#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/SmokeRun.h"

extern char** environ;

// Start-up of the whole process: `lingxi --time-start-up` is started afresh each iteration,
// from exec to the line it prints once the first screen (the hero page with its list) is
// drawn. The time the process itself counts from the host's start to that frame is the
// in_process counter; the rest is loading libraries and the C++ start before main.

namespace {

// Runs lingxi once; answers the seconds until it printed its line and, in `in_process_ms`,
// the figure it printed. Negative when it failed.
double run_once(const std::string& home, double& in_process_ms) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::vector<std::string> args = {LINGXI_APP_PATH, "--time-start-up", "--home", home};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, LINGXI_APP_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        return -1;
    }
    std::string line;
    char c = 0;
    while (::read(pipe_fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // "lingxi: first frame 12.3 ms after start-up began"
    if (std::sscanf(line.c_str(), "lingxi: first frame %lf", &in_process_ms) != 1)
        return -1;
    return took.count();
}

void BM_StartToFirstFrame(benchmark::State& state) {
    // A folder of this run's own, so two runs on one machine never share or delete each
    // other's home.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lingxi-bench-startup-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path home = pattern;
    double in_process_total = 0;
    for (auto _ : state) {
        double in_process_ms = 0;
        const double seconds = run_once(home.string(), in_process_ms);
        if (seconds < 0) {
            state.SkipWithError("lingxi --time-start-up did not report a first frame");
            break;
        }
        state.SetIterationTime(seconds);
        in_process_total += in_process_ms;
    }
    state.counters["in_process_ms"] =
        benchmark::Counter(in_process_total, benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_StartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(lx::bench::iterations(20));

}  // namespace

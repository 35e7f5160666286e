#include "platform/dispatch/RunLoop.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/dispatch/Clock.h"

namespace lx {

namespace {

// The shortest period of a repeating timer; shorter ones would keep the loop from resting.
constexpr double kMinRepeatSeconds = 0.0001;
// An input hook is called at least this often, so a host without a wake hook still sees posts.
constexpr double kMaxInputWaitSeconds = 1.0;
// run_until looks at its predicate at least this often, for state other threads change without
// posting to the loop.
constexpr double kPredicatePollSeconds = 0.005;

double real_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The first time after `now` in the timer's series of due times.
double next_due(double due, double repeat, double now) {
    double next = due + repeat;
    if (next <= now)
        next = due + (std::floor((now - due) / repeat) + 1) * repeat;
    if (next <= now)
        next = now + repeat;
    return next;
}

}  // namespace

// Marks the calling thread as the loop's thread while it runs the loop.
class RunLoop::Scope {
public:
    explicit Scope(RunLoop& loop) : loop_(loop) {
        pid_t expected = 0;
        const pid_t self = gettid();
        if (!loop_.running_thread_.compare_exchange_strong(expected, self) && expected != self) {
            std::fputs("RunLoop: run from two threads at once\n", stderr);
            std::abort();
        }
        ++loop_.depth_;
    }
    ~Scope() {
        if (--loop_.depth_ == 0)
            loop_.running_thread_.store(0);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    RunLoop& loop_;
};

RunLoop& RunLoop::main() {
    // Never destroyed: other threads may post to it while the process exits.
    static auto* loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop() {
    Clock::add_change_observer([this] { signal_wake(); });
}

void RunLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    signal_wake();
}

TimerId RunLoop::add_timer(double delay_seconds, std::function<void()> fn, double repeat_seconds) {
    const double due = Clock::now_seconds() + std::max(0.0, delay_seconds);
    const double repeat = repeat_seconds > 0 ? std::max(repeat_seconds, kMinRepeatSeconds) : 0;
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = next_timer_id_++;
        timers_.emplace(std::pair(due, id), Timer{repeat, std::make_shared<Task>(std::move(fn))});
        timer_due_.emplace(id, due);
    }
    signal_wake();
    return id;
}

void RunLoop::cancel_timer(TimerId id) {
    Schedule::node_type removed;  // its function is destroyed after the lock is released
    std::lock_guard lock(mutex_);
    auto it = timer_due_.find(id);
    if (it == timer_due_.end())
        return;
    removed = timers_.extract(std::pair(it->second, id));
    timer_due_.erase(it);
}

std::optional<double> RunLoop::due_time(TimerId id) const {
    std::lock_guard lock(mutex_);
    auto it = timer_due_.find(id);
    if (it == timer_due_.end())
        return std::nullopt;
    return it->second;
}

void RunLoop::cancel_all_timers() {
    Schedule removed;
    std::lock_guard lock(mutex_);
    removed.swap(timers_);
    timer_due_.clear();
}

void RunLoop::run() {
    Scope scope(*this);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (quit_) {
                quit_ = false;
                return;
            }
        }
        turn(std::nullopt);
    }
}

void RunLoop::quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    signal_wake();
}

bool RunLoop::run_until(const std::function<bool()>& predicate, double timeout_seconds) {
    Scope scope(*this);
    const double deadline = real_now() + std::max(0.0, timeout_seconds);
    while (!predicate()) {
        if (real_now() >= deadline)
            return false;
        turn(std::min(deadline, real_now() + kPredicatePollSeconds));
    }
    return true;
}

void RunLoop::drain() {
    Scope scope(*this);
    while (run_ready_work()) {
    }
}

void RunLoop::set_input_hook(std::function<void(double)> hook) {
    std::lock_guard lock(mutex_);
    input_hook_ =
        hook ? std::make_shared<const std::function<void(double)>>(std::move(hook)) : nullptr;
}

void RunLoop::set_frame_hook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    frame_hook_ = hook ? std::make_shared<const Task>(std::move(hook)) : nullptr;
}

void RunLoop::set_wake_hook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    wake_hook_ = hook ? std::make_shared<const Task>(std::move(hook)) : nullptr;
}

bool RunLoop::is_loop_thread() const {
    const pid_t running = running_thread_.load();
    return gettid() == (running ? running : getpid());
}

void RunLoop::wake() {
    signal_wake();
}

void RunLoop::signal_wake() {
    Hook hook;
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
        hook = wake_hook_;
    }
    cv_.notify_all();
    if (hook)
        (*hook)();
}

void RunLoop::turn(std::optional<double> deadline) {
    wait_for_work(deadline);
    run_ready_work();
    Hook frame;
    {
        std::lock_guard lock(mutex_);
        frame = frame_hook_;
    }
    if (frame)
        (*frame)();
}

// Blocks until there is work, a wake-up, or the deadline (real seconds). With an input hook the
// hook does the blocking, so input arriving meanwhile ends the wait.
void RunLoop::wait_for_work(std::optional<double> deadline) {
    std::unique_lock lock(mutex_);
    std::optional<double> wait = 0.0;  // real seconds; nothing means until woken
    if (!has_ready_work_locked()) {
        wait = real_wait_locked();
        if (deadline) {
            const double left = std::max(0.0, *deadline - real_now());
            wait = wait ? std::min(*wait, left) : left;
        }
    }
    const auto woken = [this] { return woken_ || !tasks_.empty(); };
    if (InputHook input = input_hook_) {
        lock.unlock();
        (*input)(std::min(wait.value_or(kMaxInputWaitSeconds), kMaxInputWaitSeconds));
        lock.lock();
    } else if (!wait) {
        cv_.wait(lock, woken);
    } else if (*wait > 0) {
        cv_.wait_for(lock, std::chrono::duration<double>(std::min(*wait, Clock::kMaxSleepSeconds)),
                     woken);
    }
    woken_ = false;
}

bool RunLoop::run_ready_work() {
    const bool ran_tasks = run_ready_tasks();
    const bool ran_timers = run_due_timers();
    return ran_tasks || ran_timers;
}

// Runs the tasks queued when it starts, one at a time from the front, so a nested run keeps
// their order and a task that posts another cannot keep the loop from its other work.
bool RunLoop::run_ready_tasks() {
    std::size_t count;
    {
        std::lock_guard lock(mutex_);
        count = tasks_.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<Task> task = take_task();
        if (!task)
            break;
        (*task)();
    }
    return count > 0;
}

std::optional<RunLoop::Task> RunLoop::take_task() {
    std::lock_guard lock(mutex_);
    if (tasks_.empty())
        return std::nullopt;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
}

// Fires the timers due at the start of the pass, earliest first.
bool RunLoop::run_due_timers() {
    const double now = Clock::now_seconds();
    bool ran = false;
    while (std::shared_ptr<Task> fn = take_due_timer(now)) {
        (*fn)();
        ran = true;
    }
    return ran;
}

std::shared_ptr<RunLoop::Task> RunLoop::take_due_timer(double now) {
    std::lock_guard lock(mutex_);
    if (timers_.empty() || timers_.begin()->first.first > now)
        return nullptr;
    auto node = timers_.extract(timers_.begin());
    const auto [due, id] = node.key();
    const double repeat = node.mapped().repeat;
    std::shared_ptr<Task> fn = node.mapped().fn;
    if (repeat > 0) {
        node.key() = std::pair(next_due(due, repeat, now), id);
        timer_due_[id] = node.key().first;
        timers_.insert(std::move(node));
    } else {
        timer_due_.erase(id);
    }
    return fn;
}

bool RunLoop::has_ready_work_locked() const {
    return woken_ || quit_ || !tasks_.empty() ||
           (!timers_.empty() && timers_.begin()->first.first <= Clock::now_seconds());
}

std::optional<double> RunLoop::real_wait_locked() const {
    if (timers_.empty())
        return std::nullopt;
    return Clock::current()->real_seconds_until(TimePoint(timers_.begin()->first.first));
}

}  // namespace lx

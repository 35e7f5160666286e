/*
 * Shares the picture link's turns among transfers under one mutex. request queues a Waiting entry;
 * serve_locked grants turns by moving entries into active State records; run hands each granted
 * Turn, or nothing for a gone demand, to its start on the blocking queue. Each transfer reports
 * its bytes through Turn::pass, which samples its pace, gives its turn up when it drips beside
 * faster peers, and parks the caller on held_cv_ while hidden. Turn's destructor calls end, which
 * returns the turn and serves again. Starts are gathered under the lock and run only after it is
 * released.
 */
#include "platform/widgets/PictureLink.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/NetworkTransfers.h"

namespace lx {

namespace {

// How often a held transfer looks whether the process is ending: nothing else wakes it then.
constexpr auto kHeldLook = std::chrono::milliseconds(250);
// The shortest run a transfer's pace is read over when it is compared with another's.
constexpr double kShortestPaceSeconds = 1;

}  // namespace

// Shared by the Turn and active_, so the link can read and change it while the transfer's thread
// holds the Turn; every field is touched only under mutex_.
struct PictureLink::Turn::State {
    explicit State(Demand given) : demand(std::move(given)) {}

    Demand demand;
    Level level = Level::OnScreen;
    // True at creation because a State is made only when serve_locked grants a turn; turns_taken_
    // counts the states for which this is true.
    bool has_turn = true;
    // Gave its turn up for dripping; it goes on without one.
    bool gave_turn = false;
    // Held where it is while something on screen wants the link.
    bool held = false;
    // Waiting for room for its body: it wants room, not the link.
    bool waiting_for_room = false;
    std::uint64_t received = 0;
    // (Clock seconds, bytes received) since its turn began, thinned to kSlowSeconds.
    std::deque<std::pair<double, std::uint64_t>> samples;
};

PictureLink::PictureLink(int turns) : turns_(turns) {}

PictureLink& PictureLink::shared() {
    // Never destroyed: transfers may still pass it while the process exits.
    static auto* link = new PictureLink();
    return *link;
}

PictureLink::Level PictureLink::level_of(const Demand& demand) {
    // A null demand counts as on screen, so its transfer is never held or dropped because of its
    // level.
    return demand ? demand() : Level::OnScreen;
}

void PictureLink::request(Demand demand, std::int64_t order, Start start) {
    {
        std::lock_guard lock(mutex_);
        // The sequence breaks ties between equal orders, first come first.
        waiting_.push_back({std::move(demand), order, next_sequence_++, std::move(start)});
    }
    serve();
}

void PictureLink::demand_changed() {
    serve();
}

void PictureLink::serve() {
    std::vector<std::pair<Start, std::optional<Turn>>> starts;
    {
        std::lock_guard lock(mutex_);
        serve_locked(starts);
    }
    run(std::move(starts));
}

bool PictureLink::on_screen_wants_locked(const State* except) const {
    const bool transferring = std::any_of(active_.begin(), active_.end(), [except](const auto& s) {
        return s.get() != except && s->level == Level::OnScreen && !s->waiting_for_room;
    });
    return transferring ||
           std::any_of(waiting_.begin(), waiting_.end(),
                       [](const Waiting& waiting) { return waiting.level == Level::OnScreen; });
}

void PictureLink::serve_locked(std::vector<std::pair<Start, std::optional<Turn>>>& starts) {
    // Once the process is ending, every waiting request is answered with no turn.
    const bool ending = NetworkTransfers::cancelled();
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        it->level = ending ? Level::Gone : level_of(it->demand);
        if (it->level == Level::Gone) {
            starts.emplace_back(std::move(it->start), std::nullopt);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& state : active_)
        state->level = level_of(state->demand);
    // A held transfer has bytes in already: it goes on before anything new at its level.
    bool woken = false;
    for (auto& state : active_) {
        // Each held transfer woken takes a turn, so this stops waking once turns_ are all taken.
        if (!state->held || turns_taken_ >= turns_)
            continue;
        // A gone held transfer is only woken, without a turn, so its pass loop sees the demand
        // gone and returns false.
        if (state->level == Level::Gone) {
            woken = true;
            continue;
        }
        if (state->level == Level::OnScreen || !on_screen_wants_locked(state.get())) {
            state->held = false;
            state->has_turn = true;
            // Cleared so the pace is measured from the resume, and time spent held never reads as
            // dripping.
            state->samples.clear();
            ++turns_taken_;
            woken = true;
        }
    }
    if (woken)
        held_cv_.notify_all();
    // Iterators are sorted rather than the list, so each granted entry can still be erased where
    // it stands.
    std::vector<std::list<Waiting>::iterator> order;
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
        order.push_back(it);
    // On screen first; then the lower order, then first come.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a->level != b->level)
            return a->level > b->level;
        return std::pair(a->order, a->sequence) < std::pair(b->order, b->sequence);
    });
    for (auto it : order) {
        // active_ also counts held and dripping transfers. With turns_ 6 and one transfer that
        // gave its turn up, 5 turns are taken and 6 are active, so one more may start, making 7
        // active.
        if (turns_taken_ >= turns_ || static_cast<int>(active_.size()) >= kMostInFlight)
            break;
        // Nothing hidden starts while something on screen wants the link.
        if (it->level == Level::Hidden && on_screen_wants_locked(nullptr))
            break;
        auto state = std::make_shared<State>(std::move(it->demand));
        state->level = it->level;
        active_.push_back(state);
        ++turns_taken_;
        starts.emplace_back(std::move(it->start), Turn(this, std::move(state)));
        waiting_.erase(it);
    }
    // A high-water mark, read by most_in_flight().
    most_in_flight_ = std::max(most_in_flight_, static_cast<int>(active_.size()));
}

void PictureLink::run(std::vector<std::pair<Start, std::optional<Turn>>> starts) {
    for (auto& [start, turn] : starts) {
        // Held through a shared_ptr because Turn is move-only; the lambda that captures it stays
        // copyable.
        auto held = std::make_shared<std::optional<Turn>>(std::move(turn));
        DispatchQueue::blocking()->async(
            [start = std::move(start), held] { start(std::move(*held)); });
    }
}

std::optional<double> PictureLink::pace_locked(const State& state, double now) {
    if (state.samples.empty())
        return std::nullopt;
    const auto& [since, bytes] = state.samples.front();
    // With under a second of history there is no pace, so a fresh transfer is neither judged nor
    // counted.
    if (now - since < kShortestPaceSeconds)
        return std::nullopt;
    // Front sample (100 s, 0 bytes), now 110 s and 40960 bytes received: 40960 / 10 = 4096 bytes a
    // second.
    return static_cast<double>(state.received - bytes) / (now - since);
}

bool PictureLink::drips_locked(const State& state, double now) const {
    if (state.samples.empty() || now - state.samples.front().first < kSlowSeconds)
        return false;
    const auto pace = pace_locked(state, now);
    double others = 0;
    int counted = 0;
    for (const auto& other : active_) {
        // Peers that are held or waiting for room are not moving bytes, so their pace would drag
        // the average down.
        if (other.get() == &state || other->held || other->waiting_for_room)
            continue;
        if (const auto their = pace_locked(*other, now)) {
            others += *their;
            ++counted;
        }
    }
    // Alone, or beside others no faster, a transfer is as fast as the link lets it be.
    return counted > 0 && pace && *pace < kDripShare * others / counted;
}

bool PictureLink::Turn::pass(std::uint64_t received) {
    PictureLink& link = *link_;
    State& state = *state_;
    std::vector<std::pair<Start, std::optional<Turn>>> starts;
    std::unique_lock lock(link.mutex_);
    const double now = Clock::now_seconds();
    state.received = received;
    state.samples.emplace_back(now, received);
    // Kept back to the last sample at least kSlowSeconds old: the pace reads over that window.
    while (state.samples.size() > 2 && now - state.samples[1].first >= kSlowSeconds)
        state.samples.pop_front();
    state.level = NetworkTransfers::cancelled() ? Level::Gone : level_of(state.demand);
    // The turn is not given back here; the Turn's destructor calls end for that.
    if (state.level == Level::Gone)
        return false;
    // gave_turn lets a transfer give its turn up once at most, and only while kMostInFlight leaves
    // room for the transfer that takes it, which serve_locked starts at once.
    if (state.has_turn && !state.gave_turn &&
        static_cast<int>(link.active_.size()) < kMostInFlight && link.drips_locked(state, now)) {
        state.gave_turn = true;
        state.has_turn = false;
        --link.turns_taken_;
        link.serve_locked(starts);
    }
    if (state.level == Level::Hidden && link.on_screen_wants_locked(&state)) {
        if (state.has_turn) {
            state.has_turn = false;
            --link.turns_taken_;
        }
        state.held = true;
        // The starts given this transfer's turn are run before it waits, so they do not wait
        // behind it.
        link.serve_locked(starts);
        lock.unlock();
        link.run(std::move(starts));
        starts.clear();
        lock.lock();
        ThreadPool::BlockingScope waiting;
        while (state.held) {
            // Woken by serve_locked's notify_all, or after kHeldLook to look for cancellation.
            link.held_cv_.wait_for(lock, kHeldLook);
            if (NetworkTransfers::cancelled() || level_of(state.demand) == Level::Gone) {
                state.held = false;
                // has_turn is already false, so end will not return a turn for it.
                return false;
            }
            if (!state.held)
                break;
            // Serving here may answer waiting requests whose demand went, or wake this very
            // transfer, which ends the loop.
            link.serve_locked(starts);
            if (!starts.empty()) {
                lock.unlock();
                link.run(std::move(starts));
                starts.clear();
                lock.lock();
            }
        }
    }
    lock.unlock();
    link.run(std::move(starts));
    return true;
}

// A transfer waiting for room is left out of the on-screen check and of peers' pace, so serving
// again may free held hidden transfers.
void PictureLink::Turn::set_waiting_for_room(bool waiting) {
    {
        std::lock_guard lock(link_->mutex_);
        state_->waiting_for_room = waiting;
    }
    link_->serve();
}

// The moved-from Turn keeps a null state_, so its destructor ends nothing.
PictureLink::Turn::Turn(Turn&& other) noexcept
    : link_(other.link_), state_(std::move(other.state_)) {}

PictureLink::Turn::~Turn() {
    if (state_)
        link_->end(*state_);
}

void PictureLink::end(State& state) {
    std::vector<std::pair<Start, std::optional<Turn>>> starts;
    {
        std::lock_guard lock(mutex_);
        // A held or dripping transfer has already given its turn back.
        if (state.has_turn)
            --turns_taken_;
        active_.remove_if([&state](const auto& s) { return s.get() == &state; });
        serve_locked(starts);
    }
    run(std::move(starts));
}

int PictureLink::in_flight() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(active_.size());
}

int PictureLink::turns_taken() const {
    std::lock_guard lock(mutex_);
    return turns_taken_;
}

std::size_t PictureLink::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

int PictureLink::most_in_flight() const {
    std::lock_guard lock(mutex_);
    return most_in_flight_;
}

// Resets to the number under way now, not to zero.
void PictureLink::reset_most() {
    std::lock_guard lock(mutex_);
    most_in_flight_ = static_cast<int>(active_.size());
}

}  // namespace lx

#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/widgets/PictureDemand.h"

namespace lx {

// The one link every picture's transfer shares, as a phone has one: a transfer's pace is the
// link's divided among the transfers, so more of them at once only slows each. Transfers go in
// turns, kTurns at once (as a browser holds six connections to a site), what is on screen
// first: a transfer whose views are all hidden (under a pushed screen, on a tab switched away,
// a page's picture out of view) starts only while nothing on screen wants the link, and one
// under way is held where it is, paused with what it received, while something on screen
// wants it, then goes on. Within a level, the lower order first, then first come first. A
// transfer is judged slow against the others, not a fixed figure: one that only drips while
// the others move (under kDripShare of their pace over kSlowSeconds, or under
// kDripBytesPerSecond) gives its turn to the next and goes on, up to kMostInFlight transfers in
// all. Safe from any thread.
class PictureLink {
public:
    using Level = PictureDemand::Level;
    // The level of the views that want a transfer now; none: on screen.
    using Demand = std::function<Level()>;

    explicit PictureLink(int turns = kTurns);
    PictureLink(const PictureLink&) = delete;
    PictureLink& operator=(const PictureLink&) = delete;

    // The link the picture caches share.
    static PictureLink& shared();

    class Turn;
    using Start = std::function<void(std::optional<Turn>)>;
    // Asks for a turn: `start` runs on the blocking lane with it once granted, or with nothing
    // once the demand is gone before its turn (or the process is ending).
    void request(Demand demand, std::int64_t order, Start start);
    // A demand changed: the requests waiting and the transfers held are looked at again.
    void demand_changed();

    // A transfer's place on the link, from its turn until it ends.
    class Turn {
    public:
        Turn(Turn&& other) noexcept;
        Turn& operator=(Turn&&) = delete;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();

        // Called as the transfer's bytes come (at least once a second): notes its pace, gives
        // its turn up when it only drips, and holds the calling thread while the transfer is
        // hidden and something on screen wants the link. False once nobody wants it.
        bool pass(std::uint64_t received);
        // While the transfer waits for room for its body it wants room, not the link: what is
        // hidden may go on meanwhile and free some.
        void set_waiting_for_room(bool waiting);

    private:
        friend class PictureLink;
        struct State;
        Turn(PictureLink* link, std::shared_ptr<State> state)
            : link_(link), state_(std::move(state)) {}

        PictureLink* link_;
        std::shared_ptr<State> state_;
    };

    // Transfers under way, holding a turn or not (held, or dripping after giving theirs up).
    int in_flight() const;
    // Transfers holding a turn now.
    int turns_taken() const;
    // Requests waiting for a turn.
    std::size_t waiting() const;
    // The most transfers under way at once since the link was made, or since reset_most().
    int most_in_flight() const;
    void reset_most();

    static constexpr int kTurns = 6;
    static constexpr int kMostInFlight = 2 * kTurns;
    static constexpr double kSlowSeconds = 10;
    static constexpr double kDripShare = 0.25;
    static constexpr double kDripBytesPerSecond = 4096;

private:
    using State = Turn::State;
    struct Waiting {
        Demand demand;
        std::int64_t order;
        std::uint64_t sequence;
        Start start;
        Level level = Level::OnScreen;
    };
    static Level level_of(const Demand& demand);
    // Whether anything on screen is on the link or waiting for it, but `except`.
    bool on_screen_wants_locked(const State* except) const;
    // Grants turns in order while there are turns; answers the starts to run, and those whose
    // demand went.
    void serve_locked(std::vector<std::pair<Start, std::optional<Turn>>>& starts);
    void run(std::vector<std::pair<Start, std::optional<Turn>>> starts);
    void serve();
    void end(State& state);
    // Pace of a transfer over the last kSlowSeconds, bytes a second; nothing before it has run
    // that long.
    static std::optional<double> pace_locked(const State& state, double now);
    bool drips_locked(const State& state, double now) const;

    const int turns_;
    mutable std::mutex mutex_;
    std::condition_variable held_cv_;
    std::list<Waiting> waiting_;
    std::list<std::shared_ptr<State>> active_;
    int turns_taken_ = 0;
    int most_in_flight_ = 0;
    std::uint64_t next_sequence_ = 0;
};

}  // namespace lx

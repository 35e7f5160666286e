#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>

#include "platform/dispatch/TimerThread.h"

// Makes one connection's write-ahead log durable at most `delay_s` after each commit, whatever
// holds the store meanwhile. Under synchronous=NORMAL a commit is in the system's cache when it
// is answered and reaches the disk only when the log is synced; a request that holds the store
// for seconds (a search reading thousands of posts) must not hold back the commits answered
// before it.
//
// So the sync needs neither the connection nor the store's lock: it is an fdatasync of the log
// through a descriptor of this class's own. Its timer is a thread of its own, so no backlog of
// other work on the process's queues holds a due sync back, and no scheduler that drops its
// pending work (a test's clock ending) can leave later commits without one. SQLite's own file
// objects are never touched from here (they are not safe to share between threads), and the
// log's bytes of every noted commit are in the file already: SQLite notes a commit after
// writing it. Syncing more often than SQLite asks never harms it: its order only needs the log
// on the disk before the store is written back, and the system may write any page back at any
// time anyway.
class CommunityLogSync {
public:
    // `log` is the write-ahead log's path. A timed sync calls `synced` afterwards, on the
    // timer's thread; it must not let go of this object there.
    CommunityLogSync(std::filesystem::path log, double delay_s, std::function<void()> synced);
    CommunityLogSync(const CommunityLogSync&) = delete;
    CommunityLogSync& operator=(const CommunityLogSync&) = delete;

    // A commit is in the log: it is synced within the delay. Called on the connection's thread
    // (the commit observer); never waits for the disk.
    void committed();
    // Syncs every commit noted so far, now; false when the log could not be synced. Any thread;
    // it waits for nothing but a sync already under way.
    bool sync_now();

private:
    // Closed as it goes, after the timer's thread has ended.
    struct Descriptor {
        Descriptor() = default;
        ~Descriptor();
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        int fd = -1;
    };

    void sync_when_due();
    // Syncs the log's bytes, and its folder after the first time, so a log that was just made
    // is still found after a power cut.
    bool sync_file();

    const std::filesystem::path log_;
    const double delay_s_;
    const std::function<void()> synced_;

    // The descriptor, opened on the first sync; held through a sync, so one runs at a time.
    std::mutex file_mutex_;
    Descriptor file_;
    bool folder_synced_ = false;

    // The commits noted and those known synced. Never held while the disk is waited for, so a
    // commit is noted at once.
    std::mutex state_mutex_;
    uint64_t commits_ = 0;
    uint64_t synced_commits_ = 0;

    // Last: its thread is joined before anything it reaches goes.
    lx::TimerThread timer_;
};

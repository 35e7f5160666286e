#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace lx {
class DispatchQueue;
}

// Makes one connection's write-ahead log durable at most `delay_s` after each commit, whatever
// holds the store meanwhile. Under synchronous=NORMAL a commit is in the system's cache when it
// is answered and reaches the disk only when the log is synced; a request that holds the store
// for seconds (a search reading thousands of posts) must not hold back the commits answered
// before it.
//
// So the sync needs neither the connection nor the store's lock: it is an fdatasync of the log
// through a descriptor of this class's own, on a queue of its own. SQLite's own file objects
// are never touched from here (they are not safe to share between threads), and the log's
// bytes of every noted commit are in the file already: SQLite notes a commit after writing it.
// Syncing more often than SQLite asks never harms it: its order only needs the log on the disk
// before the store is written back, and the system may write any page back at any time anyway.
class CommunityLogSync : public std::enable_shared_from_this<CommunityLogSync> {
public:
    // `log` is the write-ahead log's path. A timed sync runs on `queue` and then calls `synced`
    // there.
    static std::shared_ptr<CommunityLogSync> make(std::filesystem::path log,
                                                  double delay_s,
                                                  std::shared_ptr<lx::DispatchQueue> queue,
                                                  std::function<void()> synced);
    ~CommunityLogSync();
    CommunityLogSync(const CommunityLogSync&) = delete;
    CommunityLogSync& operator=(const CommunityLogSync&) = delete;

    // A commit is in the log: it is synced within the delay. Called on the connection's thread
    // (the commit observer); never waits for the disk.
    void committed();
    // Syncs every commit noted so far, now; false when the log could not be synced. Any thread.
    bool sync_now();

private:
    CommunityLogSync(std::filesystem::path log,
                     double delay_s,
                     std::shared_ptr<lx::DispatchQueue> queue,
                     std::function<void()> synced);
    void sync_when_due();
    // Syncs the log's bytes, and its folder after the first time, so a log that was just made
    // is still found after a power cut.
    bool sync_file();

    const std::filesystem::path log_;
    const double delay_s_;
    const std::shared_ptr<lx::DispatchQueue> queue_;
    const std::function<void()> synced_;

    // The descriptor, opened on the first sync; held through a sync, so one runs at a time.
    std::mutex file_mutex_;
    int fd_ = -1;
    bool folder_synced_ = false;

    // The commits noted and those known synced, and whether a timed sync is on its way. Never
    // held while the disk is waited for, so a commit is noted at once.
    std::mutex state_mutex_;
    uint64_t commits_ = 0;
    uint64_t synced_commits_ = 0;
    bool timer_set_ = false;
};

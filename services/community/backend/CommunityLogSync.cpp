#include "services/community/backend/CommunityLogSync.h"

#include <fcntl.h>
#include <unistd.h>

#include "services/community/common/CommunityStoreFiles.h"

CommunityLogSync::CommunityLogSync(std::filesystem::path log,
                                   double delay_s,
                                   std::function<void()> synced)
    : log_(std::move(log)),
      delay_s_(delay_s),
      synced_(std::move(synced)),
      timer_("community.sync", [this] { sync_when_due(); }) {}

CommunityLogSync::Descriptor::~Descriptor() {
    if (fd >= 0)
        ::close(fd);
}

void CommunityLogSync::committed() {
    {
        std::lock_guard lock(state_mutex_);
        ++commits_;
    }
    // A timer already set for an earlier commit stays: its sync covers this one too, as a
    // timed sync covers every commit noted before it starts.
    timer_.arm(delay_s_);
}

void CommunityLogSync::sync_when_due() {
    sync_now();
    if (synced_)
        synced_();
}

bool CommunityLogSync::sync_now() {
    std::lock_guard file_lock(file_mutex_);
    uint64_t noted = 0;
    {
        std::lock_guard lock(state_mutex_);
        if (commits_ == synced_commits_)
            return true;
        noted = commits_;
    }
    if (!sync_file())
        return false;
    std::lock_guard lock(state_mutex_);
    synced_commits_ = noted;
    return true;
}

bool CommunityLogSync::sync_file() {
    if (file_.fd < 0)
        // As SQLite opens it: were a link or a FIFO swapped in at the log's name, the sync
        // would write back a file elsewhere or hang on it (the exit waits for this sync).
        file_.fd = CommunityStoreFiles::open(log_.c_str(), O_RDONLY, 0);
    if (file_.fd < 0 || ::fdatasync(file_.fd) != 0)
        return false;
    if (folder_synced_)
        return true;
    const int folder = ::open(log_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folder_synced_ = folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0)
        ::close(folder);
    return folder_synced_;
}

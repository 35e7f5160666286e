#include "services/community/backend/CommunityLogSync.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/dispatch/DispatchQueue.h"

std::shared_ptr<CommunityLogSync> CommunityLogSync::make(std::filesystem::path log,
                                                         double delay_s,
                                                         std::shared_ptr<lx::DispatchQueue> queue,
                                                         std::function<void()> synced) {
    return std::shared_ptr<CommunityLogSync>(
        new CommunityLogSync(std::move(log), delay_s, std::move(queue), std::move(synced)));
}

CommunityLogSync::CommunityLogSync(std::filesystem::path log,
                                   double delay_s,
                                   std::shared_ptr<lx::DispatchQueue> queue,
                                   std::function<void()> synced)
    : log_(std::move(log)),
      delay_s_(delay_s),
      queue_(std::move(queue)),
      synced_(std::move(synced)) {}

CommunityLogSync::~CommunityLogSync() {
    if (fd_ >= 0)
        ::close(fd_);
}

void CommunityLogSync::committed() {
    std::lock_guard lock(state_mutex_);
    ++commits_;
    if (timer_set_)
        return;
    timer_set_ = true;
    // The timer holds no reference: a sync let go of has synced what was left as its owner
    // closed.
    lx::after(delay_s_, queue_, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->sync_when_due();
    });
}

void CommunityLogSync::sync_when_due() {
    {
        // Commits noted from here on set a timer of their own, unless this sync covers them.
        std::lock_guard lock(state_mutex_);
        timer_set_ = false;
    }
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
    if (fd_ < 0)
        fd_ = ::open(log_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0 || ::fdatasync(fd_) != 0)
        return false;
    if (folder_synced_)
        return true;
    const int folder = ::open(log_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folder_synced_ = folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0)
        ::close(folder);
    return folder_synced_;
}

/*
 * Keeps each signature twice, by value and by time, so lookups are direct and dropping expired
 * ones walks the oldest first.
 */
#include "services/community/backend/CommunityUnstoredRecords.h"

bool CommunityUnstoredRecords::keep_signature(const std::string& sig, int64_t ts) {
    // A duplicate counts as kept, even past the bound.
    if (signatures_.contains(sig))
        return true;
    if (signatures_.size() >= max_signatures_)
        return false;
    signatures_.emplace(sig, ts);
    by_time_.emplace(ts, sig);
    return true;
}

void CommunityUnstoredRecords::drop_signatures_before(int64_t ts) {
    while (!by_time_.empty() && by_time_.begin()->first < ts) {
        signatures_.erase(by_time_.begin()->second);
        by_time_.erase(by_time_.begin());
    }
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

// What the embedded backend could not write into its store for want of disk space, kept in
// memory meanwhile: the signatures of reads answered without their record, for the replay
// window, so a captured copy of one is refused as it would be with the record. At most
// `max_signatures` of them: past that, such a request cannot be told from its copies and is not
// answered. Not thread-safe: the backend's store lock guards it.
class CommunityUnstoredRecords {
public:
    explicit CommunityUnstoredRecords(size_t max_signatures) : max_signatures_(max_signatures) {}

    bool holds_signature(const std::string& sig) const { return signatures_.contains(sig); }
    // Keeps a request's signature made at `ts`; false when the bound is reached.
    bool keep_signature(const std::string& sig, int64_t ts);
    // Lets go of the signatures made before `ts`: older requests are refused for their age.
    void drop_signatures_before(int64_t ts);
    size_t signature_count() const { return signatures_.size(); }

private:
    const size_t max_signatures_;
    // Each signature and its time, and the same by time for letting the old ones go.
    std::unordered_map<std::string, int64_t> signatures_;
    std::set<std::pair<int64_t, std::string>> by_time_;
};

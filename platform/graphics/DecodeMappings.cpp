#include "platform/graphics/DecodeMappings.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/graphics/DecodeBudget.h"

namespace lx {

namespace {

std::size_t page_rounded(std::size_t bytes) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return std::max(page, (bytes + page - 1) / page * page);
}

void unmap(const DecodeMappings::Mapping& mapping) {
    ::munmap(mapping.start, mapping.reserved);
}

void unmap_all(const std::vector<DecodeMappings::Mapping>& mappings) {
    for (const DecodeMappings::Mapping& mapping : mappings)
        unmap(mapping);
}

// `mapping` at `size` bytes, where it stands: the pages past them handed back (they read as
// zeroes again), or more of its addresses taken, their pages not yet touched; nothing when its
// addresses do not reach that far, its pages handed back.
std::optional<DecodeMappings::Mapping> resized(DecodeMappings::Mapping mapping, std::size_t size) {
    if (size > mapping.reserved) {
        unmap(mapping);
        return std::nullopt;
    }
    if (mapping.written > size)
        ::madvise(mapping.start + size, mapping.written - size, MADV_DONTNEED);
    mapping.size = size;
    mapping.written = std::min(mapping.written, size);
    return mapping;
}

}  // namespace

DecodeMappings::DecodeMappings(std::size_t most_kept_bytes)
    : most_kept_bytes_(page_rounded(most_kept_bytes)) {}

DecodeMappings::~DecodeMappings() {
    unmap_all(kept_);
}

DecodeMappings& DecodeMappings::shared() {
    // Never destroyed: a decode may still finish on a worker while the process exits.
    static auto* mappings = new DecodeMappings(DecodeBudget::kSharedBytes);
    return *mappings;
}

DecodeMappings::Burst::Burst(Burst&& other) noexcept : mappings_(other.mappings_) {
    other.mappings_ = nullptr;
}

DecodeMappings::Burst::~Burst() {
    if (mappings_)
        mappings_->end_burst();
}

DecodeMappings::Burst DecodeMappings::start_burst() {
    std::lock_guard lock(mutex_);
    ++bursts_;
    return Burst(this);
}

void DecodeMappings::end_burst() {
    {
        std::lock_guard lock(mutex_);
        if (--bursts_ > 0)
            return;
    }
    hand_back_idle();
}

DecodeMappings::Block::Block(Block&& other) noexcept
    : mappings_(other.mappings_), mapping_(other.mapping_) {
    other.mappings_ = nullptr;
}

DecodeMappings::Block::~Block() {
    if (mappings_)
        mappings_->give_back(mapping_);
}

std::optional<DecodeMappings::Mapping> DecodeMappings::map_fresh(std::size_t size) const {
    // Addresses for the largest block kept, so that the mapping grows where it stands; its
    // pages count only once touched.
    for (const std::size_t reserved : {std::max(size, most_kept_bytes_), size}) {
        void* start = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (start != MAP_FAILED)
            return Mapping{static_cast<std::byte*>(start), reserved, size, 0};
    }
    return std::nullopt;
}

std::optional<DecodeMappings::Mapping> DecodeMappings::take_kept(std::size_t size,
                                                                 std::vector<Mapping>& dropped) {
    // Whether `a` serves `size` better than `b`: holding it over not, then the closer.
    const auto better = [size](const Mapping& a, const Mapping& b) {
        const bool a_holds = a.size >= size;
        if (a_holds != (b.size >= size))
            return a_holds;
        return a_holds ? a.size < b.size : a.size > b.size;
    };
    std::lock_guard lock(mutex_);
    std::optional<Mapping> mapping;
    const auto chosen = std::min_element(kept_.begin(), kept_.end(), better);
    if (chosen != kept_.end()) {
        mapping = *chosen;
        kept_.erase(chosen);
    }
    // The others stand on room the budget may have granted to the decode taking this block.
    dropped.swap(kept_);
    kept_bytes_ = 0;
    return mapping;
}

std::optional<DecodeMappings::Block> DecodeMappings::take(std::size_t bytes) {
    const std::size_t size = page_rounded(bytes);
    std::vector<Mapping> dropped;
    std::optional<Mapping> mapping = take_kept(size, dropped);
    unmap_all(dropped);
    if (mapping)
        mapping = resized(*mapping, size);
    if (mapping) {
        // What an earlier decode wrote; the rest of a mapping is as the kernel gave it.
        std::memset(mapping->start, 0, mapping->written);
    } else {
        mapping = map_fresh(size);
        if (!mapping)
            return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    block_bytes_ += size;
    return Block(this, *mapping);
}

void DecodeMappings::hand_back_idle() {
    std::vector<Mapping> idle;
    {
        std::lock_guard lock(mutex_);
        idle.swap(kept_);
        kept_bytes_ = 0;
    }
    unmap_all(idle);
}

void DecodeMappings::give_back(Mapping mapping) {
    mapping.written = mapping.size;
    {
        std::lock_guard lock(mutex_);
        block_bytes_ -= mapping.size;
        if (bursts_ > 0 && block_bytes_ + kept_bytes_ + mapping.size <= most_kept_bytes_) {
            kept_.push_back(mapping);
            kept_bytes_ += mapping.size;
            return;
        }
    }
    unmap(mapping);
}

std::size_t DecodeMappings::mapped_bytes() const {
    std::lock_guard lock(mutex_);
    return block_bytes_ + kept_bytes_;
}

std::size_t DecodeMappings::kept_bytes() const {
    std::lock_guard lock(mutex_);
    return kept_bytes_;
}

}  // namespace lx

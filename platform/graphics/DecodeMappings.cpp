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

std::optional<DecodeMappings::Mapping> map_fresh(std::size_t size) {
    void* start = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return std::nullopt;
    return DecodeMappings::Mapping{static_cast<std::byte*>(start), size, 0};
}

void unmap(const DecodeMappings::Mapping& mapping) {
    ::munmap(mapping.start, mapping.size);
}

// `mapping` at `size` bytes: cut, its tail handed back, or grown, its new pages not yet
// touched (the kernel's zeroes); nothing when it cannot grow, its pages handed back.
std::optional<DecodeMappings::Mapping> resized(DecodeMappings::Mapping mapping, std::size_t size) {
    if (mapping.size > size) {
        ::munmap(mapping.start + size, mapping.size - size);
    } else if (mapping.size < size) {
        void* moved = ::mremap(mapping.start, mapping.size, size, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) {
            unmap(mapping);
            return std::nullopt;
        }
        mapping.start = static_cast<std::byte*>(moved);
    }
    mapping.size = size;
    mapping.written = std::min(mapping.written, size);
    return mapping;
}

}  // namespace

DecodeMappings::DecodeMappings(std::size_t most_kept_bytes) : most_kept_bytes_(most_kept_bytes) {}

DecodeMappings::~DecodeMappings() {
    for (const Mapping& mapping : kept_)
        unmap(mapping);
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
    std::vector<Mapping> handed_back;
    {
        std::lock_guard lock(mutex_);
        if (--bursts_ > 0)
            return;
        handed_back.swap(kept_);
        kept_bytes_ = 0;
    }
    for (const Mapping& mapping : handed_back)
        unmap(mapping);
}

DecodeMappings::Block::Block(Block&& other) noexcept
    : mappings_(other.mappings_), mapping_(other.mapping_) {
    other.mappings_ = nullptr;
}

DecodeMappings::Block::~Block() {
    if (mappings_)
        mappings_->give_back(mapping_);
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
        kept_bytes_ -= mapping->size;
    }
    // Idle pages beside the blocks in use count against the bound too: the decodes in flight
    // already hold what the budget grants them.
    while (!kept_.empty() && block_bytes_ + kept_bytes_ + size > most_kept_bytes_) {
        dropped.push_back(kept_.back());
        kept_bytes_ -= kept_.back().size;
        kept_.pop_back();
    }
    return mapping;
}

std::optional<DecodeMappings::Block> DecodeMappings::take(std::size_t bytes) {
    const std::size_t size = page_rounded(bytes);
    std::vector<Mapping> dropped;
    std::optional<Mapping> mapping = take_kept(size, dropped);
    for (const Mapping& idle : dropped)
        unmap(idle);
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

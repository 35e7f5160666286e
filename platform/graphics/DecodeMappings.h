#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace lx {

// Anonymous mappings for the largest arrays a decode holds (a progressive JPEG's coefficients,
// tens of megabytes), kept from one decode to the next while a burst of decodes lasts and
// handed back to the system when it ends. A mapping made afresh for each decode is faulted in
// page by page and handed back whole after it, which cost a photo walk more CPU than the
// decoding itself; one kept only needs its used part zeroed again. A decode holds a Burst from
// before it waits for its budget until it ends, so the mappings stay while pictures queue for
// decoding and go when the last one is done. What is kept idle, with the blocks in use, stays
// within `most_kept_bytes`: idle pages never add to what the decodes in flight hold past it. A
// mapping is cut to each block it serves, so what a decode holds is what it asked for.
// Safe from any thread.
class DecodeMappings {
public:
    explicit DecodeMappings(std::size_t most_kept_bytes);
    DecodeMappings(const DecodeMappings&) = delete;
    DecodeMappings& operator=(const DecodeMappings&) = delete;
    ~DecodeMappings();

    // The mappings every outside picture's decode shares, keeping as much as the decode budget
    // grants at once (DecodeBudget::kSharedBytes).
    static DecodeMappings& shared();

    // While one lives, blocks given back are kept for the next.
    class Burst {
    public:
        Burst(Burst&& other) noexcept;
        Burst& operator=(Burst&&) = delete;
        Burst(const Burst&) = delete;
        Burst& operator=(const Burst&) = delete;
        ~Burst();

    private:
        friend class DecodeMappings;
        explicit Burst(DecodeMappings* mappings) : mappings_(mappings) {}

        DecodeMappings* mappings_;
    };
    Burst start_burst();

    // A mapping's pages, and how far they may have been written.
    struct Mapping {
        std::byte* start = nullptr;
        std::size_t size = 0;
        std::size_t written = 0;
    };

    // Zeroed bytes of a mapping, given back when the block goes.
    class Block {
    public:
        Block(Block&& other) noexcept;
        Block& operator=(Block&&) = delete;
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        ~Block();

        std::byte* data() const { return mapping_.start; }
        std::size_t size() const { return mapping_.size; }

    private:
        friend class DecodeMappings;
        Block(DecodeMappings* mappings, Mapping mapping) : mappings_(mappings), mapping_(mapping) {}

        DecodeMappings* mappings_;
        Mapping mapping_;
    };
    // At least `bytes` bytes, every one zero: a kept mapping's when there is one, cut or grown
    // to size, else a new one; nothing when the system has no room.
    std::optional<Block> take(std::size_t bytes);

    // The bytes mapped now, in blocks and kept.
    std::size_t mapped_bytes() const;
    // The bytes kept for the next block.
    std::size_t kept_bytes() const;

private:
    void give_back(Mapping mapping);
    void end_burst();
    // A kept mapping for `size` bytes, taken from those kept: the smallest that holds them,
    // else the largest. Those left idle past the bound, with the blocks in use and this one,
    // are moved to `dropped`, for the caller to unmap outside the lock.
    std::optional<Mapping> take_kept(std::size_t size, std::vector<Mapping>& dropped);

    const std::size_t most_kept_bytes_;
    mutable std::mutex mutex_;
    std::vector<Mapping> kept_;
    std::size_t kept_bytes_ = 0;
    std::size_t block_bytes_ = 0;
    std::size_t bursts_ = 0;
};

}  // namespace lx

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
// decoding and go when the last one is done.
//
// A mapping kept idle stands on room of the decode budget: the decode that used it gave its
// bytes back, and the budget grants them to the next decode. So a decode granted its room
// takes its block at once (the idle mapping that serves it best) and hands the other idle ones
// back to the system (hand_back_idle when it takes none): idle pages never come on top of what
// the decodes granted since hold. What is kept idle, with the blocks in use, also stays within
// `most_kept_bytes`. A block holds the pages it asked for; its mapping reserves the addresses
// a block of up to `most_kept_bytes` needs, so that it serves a larger block where it stands:
// the system (and a sanitizer's shadow of it) sees every mapping made and unmapped, none moved.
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

    // A mapping's addresses, the pages a block of it holds, and how far they may have been
    // written.
    struct Mapping {
        std::byte* start = nullptr;
        std::size_t reserved = 0;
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
    // At least `bytes` bytes, every one zero: the kept mapping that serves them best (the
    // smallest that holds them, else the largest), cut or grown to size, else a new one;
    // nothing when the system has no room. The other idle mappings go back to the system.
    std::optional<Block> take(std::size_t bytes);
    // Hands every idle mapping back to the system: for a decode granted room that takes no
    // block.
    void hand_back_idle();

    // The bytes mapped now, in blocks and kept.
    std::size_t mapped_bytes() const;
    // The bytes kept for the next block.
    std::size_t kept_bytes() const;

private:
    void give_back(Mapping mapping);
    void end_burst();
    std::optional<Mapping> map_fresh(std::size_t size) const;
    // The kept mapping that serves `size` bytes best, taken from those kept; the others are
    // moved to `dropped`, for the caller to unmap outside the lock.
    std::optional<Mapping> take_kept(std::size_t size, std::vector<Mapping>& dropped);

    const std::size_t most_kept_bytes_;
    mutable std::mutex mutex_;
    std::vector<Mapping> kept_;
    std::size_t kept_bytes_ = 0;
    std::size_t block_bytes_ = 0;
    std::size_t bursts_ = 0;
};

}  // namespace lx

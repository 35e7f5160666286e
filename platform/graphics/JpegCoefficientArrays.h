#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "platform/graphics/DecodeMappings.h"

struct jpeg_common_struct;
struct jpeg_decompress_struct;

namespace lx {

// The whole-picture coefficient arrays libjpeg keeps for a progressive JPEG (its virtual block
// arrays), served from one block of DecodeMappings instead of libjpeg's own allocation through
// malloc: within a burst of decodes each photo's coefficients land on pages the one before it
// touched, zeroed once here (libjpeg expects them zero, and a kept mapping is not), and the
// block goes back when this does. libjpeg's other memory is its own. Lives beyond the decode it
// serves, on the caller's side of libjpeg's longjmp.
class JpegCoefficientArrays {
public:
    // `taken`, when there is one, is the block the caller took for the arrays as its decode was
    // granted its room (DecodeMappings::take); one too small for what libjpeg asks goes back,
    // and a block is taken then.
    explicit JpegCoefficientArrays(DecodeMappings& mappings,
                                   std::optional<DecodeMappings::Block> taken = std::nullopt)
        : mappings_(mappings), taken_(std::move(taken)) {}
    JpegCoefficientArrays(const JpegCoefficientArrays&) = delete;
    JpegCoefficientArrays& operator=(const JpegCoefficientArrays&) = delete;

    // Takes over `info`'s block arrays: once after jpeg_create_decompress, before the header is
    // read. `info` keeps a pointer to this (its client_data).
    void serve(jpeg_decompress_struct& info);

    // The bytes of coefficients held now.
    std::size_t bytes() const { return block_ ? block_->size() : 0; }

private:
    struct Hooks;
    struct BlockArray;

    bool take_block(std::size_t bytes);

    DecodeMappings& mappings_;
    std::optional<DecodeMappings::Block> taken_;
    std::optional<DecodeMappings::Block> block_;
    // Requested and not yet given room; libjpeg's pool for the picture holds them.
    BlockArray* requested_ = nullptr;
    void (*libjpeg_realize_)(jpeg_common_struct*) = nullptr;
};

}  // namespace lx

#include "platform/graphics/JpegCoefficientArrays.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <jerror.h>
#include <jpeglib.h>

namespace lx {

// One block array, in libjpeg's pool for the picture, which frees it with the rest.
struct JpegCoefficientArrays::BlockArray {
    JDIMENSION blocks_per_row;
    JDIMENSION rows;
    JDIMENSION most_accessed;
    JBLOCKARRAY row_starts;
    BlockArray* next;
};

// libjpeg's memory manager methods that this replaces.
struct JpegCoefficientArrays::Hooks {
    static JpegCoefficientArrays& of(j_common_ptr info) {
        return *static_cast<JpegCoefficientArrays*>(info->client_data);
    }

    [[noreturn]] static void fail(j_common_ptr info, int code) {
        info->err->msg_code = code;
        info->err->error_exit(info);
        // error_exit leaves through longjmp; one that returned would leave libjpeg corrupt.
        std::abort();
    }

    static jvirt_barray_ptr request(j_common_ptr info,
                                    int pool,
                                    boolean,
                                    JDIMENSION blocks_per_row,
                                    JDIMENSION rows,
                                    JDIMENSION most_accessed) {
        if (pool != JPOOL_IMAGE)
            fail(info, JERR_BAD_POOL_ID);
        auto* array =
            static_cast<BlockArray*>(info->mem->alloc_small(info, JPOOL_IMAGE, sizeof(BlockArray)));
        JpegCoefficientArrays& self = of(info);
        *array = {blocks_per_row, rows, most_accessed, nullptr, self.requested_};
        self.requested_ = array;
        return reinterpret_cast<jvirt_barray_ptr>(array);
    }

    // libjpeg realises its own arrays (a quantiser's sample arrays, never used here), then the
    // block arrays get one block between them, zeroed whatever libjpeg asked: a progressive
    // scan adds to what the scans before it left.
    static void realize(j_common_ptr info) {
        JpegCoefficientArrays& self = of(info);
        self.libjpeg_realize_(info);
        if (!self.requested_)
            return;
        if (self.block_)
            fail(info, JERR_VIRTUAL_BUG);
        std::size_t bytes = 0;
        for (const BlockArray* array = self.requested_; array; array = array->next)
            bytes += std::size_t{array->blocks_per_row} * array->rows * sizeof(JBLOCK);
        // Taken in a call of its own: libjpeg's longjmp must pass over no object with a
        // destructor.
        if (!self.take_block(bytes))
            fail(info, JERR_OUT_OF_MEMORY);
        auto* next_block = reinterpret_cast<JBLOCKROW>(self.block_->data());
        for (BlockArray* array = self.requested_; array; array = array->next) {
            array->row_starts = static_cast<JBLOCKARRAY>(
                info->mem->alloc_small(info, JPOOL_IMAGE, array->rows * sizeof(JBLOCKROW)));
            for (JDIMENSION row = 0; row < array->rows; ++row) {
                array->row_starts[row] = next_block;
                next_block += array->blocks_per_row;
            }
        }
        self.requested_ = nullptr;
    }

    static JBLOCKARRAY access(j_common_ptr info,
                              jvirt_barray_ptr handle,
                              JDIMENSION first_row,
                              JDIMENSION rows,
                              boolean) {
        const auto* array = reinterpret_cast<const BlockArray*>(handle);
        if (!array->row_starts || rows > array->most_accessed || first_row > array->rows ||
            rows > array->rows - first_row)
            fail(info, JERR_BAD_VIRTUAL_ACCESS);
        return array->row_starts + first_row;
    }
};

bool JpegCoefficientArrays::take_block(std::size_t bytes) {
    if (taken_ && taken_->size() >= bytes) {
        block_.emplace(std::move(*taken_));
        taken_.reset();
        return true;
    }
    taken_.reset();
    auto block = mappings_.take(bytes);
    if (block)
        block_.emplace(std::move(*block));
    return block.has_value();
}

void JpegCoefficientArrays::serve(jpeg_decompress_struct& info) {
    info.client_data = this;
    libjpeg_realize_ = info.mem->realize_virt_arrays;
    info.mem->request_virt_barray = Hooks::request;
    info.mem->realize_virt_arrays = Hooks::realize;
    info.mem->access_virt_barray = Hooks::access;
}

}  // namespace lx

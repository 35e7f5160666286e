#include "platform/graphics/JpegHeader.h"

#include "platform/graphics/JpegMarkers.h"

#include <algorithm>
#include <array>

namespace lx {

namespace {

using jpeg_marker::end_of_image;
using jpeg_marker::start_of_image;
using jpeg_marker::start_of_scan;
constexpr std::uint8_t app14 = 0xEE;
constexpr std::uint8_t adobe_signature[] = {'A', 'd', 'o', 'b', 'e'};
constexpr int coefficients_per_block = 64;
// libjpeg's largest point transform.
constexpr int most_point_transform = 13;
constexpr int block_side = 8;
// 64 coefficients of two bytes each.
constexpr std::int64_t block_bytes = 64 * 2;

// Frame headers are 0xC0 to 0xCF, less the Huffman (C4), extension (C8) and arithmetic
// coding (CC) tables.
bool is_frame_header(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Progressive frames, the differential ones included (libjpeg refuses those later).
bool is_progressive_frame(std::uint8_t marker) {
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

using jpeg_marker::has_no_length;

std::int64_t round_up(std::int64_t value, std::int64_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

std::int64_t divide_rounding_up(std::int64_t value, std::int64_t divisor) {
    return (value + divisor - 1) / divisor;
}

class MarkerReader {
public:
    explicit MarkerReader(std::span<const std::uint8_t> data) : data_(data) {}

    // The next marker's code, passing over stray bytes and fill bytes as libjpeg does.
    std::optional<std::uint8_t> next_marker() {
        while (position_ < data_.size()) {
            if (data_[position_++] != 0xFF)
                continue;
            while (position_ < data_.size() && data_[position_] == 0xFF)
                ++position_;
            if (position_ >= data_.size())
                return std::nullopt;
            const std::uint8_t code = data_[position_++];
            if (code != 0)
                return code;
        }
        return std::nullopt;
    }

    // The body of the segment the reader stands at (its length field excluded).
    std::optional<std::span<const std::uint8_t>> segment() {
        if (data_.size() - position_ < 2)
            return std::nullopt;
        const std::size_t length = (std::size_t(data_[position_]) << 8) | data_[position_ + 1];
        if (length < 2 || data_.size() - position_ < length)
            return std::nullopt;
        auto body = data_.subspan(position_ + 2, length - 2);
        position_ += length;
        return body;
    }

    struct Segment {
        std::uint8_t marker;
        std::span<const std::uint8_t> body;
    };
    // The next segment that has a length, passing over the markers that have none; nothing at
    // the image's start or end marker, or where a segment breaks off.
    std::optional<Segment> next_segment() {
        while (auto marker = next_marker()) {
            if (*marker == start_of_image || *marker == end_of_image)
                return std::nullopt;
            if (has_no_length(*marker))
                continue;
            const auto body = segment();
            if (!body)
                return std::nullopt;
            return Segment{*marker, *body};
        }
        return std::nullopt;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

}  // namespace

std::optional<JpegHeader> JpegHeader::read(std::span<const std::uint8_t> data) {
    if (data.size() < 2 || data[0] != 0xFF || data[1] != start_of_image)
        return std::nullopt;
    MarkerReader reader(data.subspan(2));
    std::optional<JpegHeader> header;
    bool adobe = false;
    while (const auto segment = reader.next_segment()) {
        const std::uint8_t marker = segment->marker;
        const std::span<const std::uint8_t> body = segment->body;
        if (is_frame_header(marker)) {
            // A second frame header is an error to libjpeg: the first one holds.
            if (header)
                continue;
            if (body.size() < 6)
                return std::nullopt;
            const auto& b = body;
            JpegHeader frame;
            frame.size_ = {(int(b[3]) << 8) | b[4], (int(b[1]) << 8) | b[2]};
            frame.progressive_ = is_progressive_frame(marker);
            const int count = b[5];
            if (count == 0 || body.size() < 6 + 3 * std::size_t(count))
                return std::nullopt;
            for (int i = 0; i < count; ++i) {
                const std::uint8_t factors = b[6 + 3 * i + 1];
                const Sampling sampling{b[6 + 3 * i], factors >> 4, factors & 0x0F};
                if (sampling.horizontal < 1 || sampling.horizontal > 4 || sampling.vertical < 1 ||
                    sampling.vertical > 4)
                    return std::nullopt;
                frame.sampling_.push_back(sampling);
            }
            if (frame.size_.width == 0 || frame.size_.height == 0)
                return std::nullopt;
            frame.adobe_ = adobe;
            header = std::move(frame);
        } else if (marker == app14 && !header) {
            adobe =
                body.size() >= sizeof adobe_signature &&
                std::equal(std::begin(adobe_signature), std::end(adobe_signature), body.begin());
        } else if (marker == start_of_scan) {
            if (header && !body.empty())
                header->first_scan_components_ = body[0];
            break;
        }
    }
    return header;
}

bool JpegHeader::keeps_all_coefficients() const {
    // Without its first scan nothing says the file is sequential: counted as the worst case.
    return progressive_ || first_scan_components_ == 0 || first_scan_components_ < components();
}

std::int64_t JpegHeader::coefficient_bytes() const {
    return keeps_all_coefficients() ? blocks() * block_bytes : 0;
}

int JpegHeader::most_vertical_sampling() const {
    int most = 1;
    for (const Sampling& sampling : sampling_)
        most = std::max(most, sampling.vertical);
    return most;
}

std::int64_t JpegHeader::component_blocks(std::size_t index) const {
    int most_horizontal = 1;
    for (const Sampling& sampling : sampling_)
        most_horizontal = std::max(most_horizontal, sampling.horizontal);
    const int most_vertical = most_vertical_sampling();
    // As libjpeg sizes its coefficient arrays: the component's blocks, rounded up to whole
    // groups of its sampling factors.
    const Sampling& sampling = sampling_[index];
    const std::int64_t blocks_wide = divide_rounding_up(
        std::int64_t(size_.width) * sampling.horizontal, most_horizontal * block_side);
    const std::int64_t blocks_high = divide_rounding_up(
        std::int64_t(size_.height) * sampling.vertical, most_vertical * block_side);
    return round_up(blocks_wide, sampling.horizontal) * round_up(blocks_high, sampling.vertical);
}

std::int64_t JpegHeader::blocks() const {
    std::int64_t blocks = 0;
    for (std::size_t i = 0; i < sampling_.size(); ++i)
        blocks += component_blocks(i);
    return blocks;
}

std::optional<std::int64_t> JpegHeader::block_passes(std::span<const std::uint8_t> data) const {
    if (data.size() < 2)
        return std::nullopt;
    // What libjpeg tracks of a progression: the point transform each coefficient of each
    // component was last sent at, -1 before its first scan.
    std::vector<std::array<int, coefficients_per_block>> sent(sampling_.size());
    for (auto& coefficients : sent)
        coefficients.fill(-1);
    MarkerReader reader(data.subspan(2));
    bool framed = false;
    std::int64_t passes = 0;
    while (const auto segment = reader.next_segment()) {
        framed = framed || is_frame_header(segment->marker);
        if (segment->marker != start_of_scan || !framed)
            continue;
        const auto& b = segment->body;
        const std::size_t count = b.empty() ? 0 : b[0];
        if (count == 0 || b.size() < 4 + 2 * count)
            return std::nullopt;
        const int first = b[1 + 2 * count];
        const int last = b[2 + 2 * count];
        const int high = b[3 + 2 * count] >> 4;
        const int low = b[3 + 2 * count] & 0x0F;
        if (progressive_) {
            // The parameters libjpeg refuses a progressive scan for.
            const bool dc = first == 0;
            if ((dc && last != 0) ||
                (!dc && (first > last || last >= coefficients_per_block || count != 1)) ||
                (high != 0 && low != high - 1) || low > most_point_transform)
                return std::nullopt;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const auto component = std::find_if(
                sampling_.begin(), sampling_.end(),
                [id = b[1 + 2 * i]](const Sampling& sampling) { return sampling.id == id; });
            if (component == sampling_.end())
                return std::nullopt;
            const auto index = static_cast<std::size_t>(component - sampling_.begin());
            passes += component_blocks(index);
            if (!progressive_)
                continue;
            // Where libjpeg warns of an inconsistent progression.
            auto& coefficients = sent[index];
            if (first != 0 && coefficients[0] < 0)
                return std::nullopt;
            for (int k = first; k <= last; ++k) {
                if (high != std::max(coefficients[k], 0))
                    return std::nullopt;
                coefficients[k] = low;
            }
        }
    }
    return passes;
}

bool JpegHeader::work_within_bounds(std::span<const std::uint8_t> data) const {
    const auto passes = block_passes(data);
    return passes && *passes <= kMostPassesPerBlock * blocks();
}

bool JpegHeader::work_past_bounds(std::span<const std::uint8_t> data) const {
    const auto passes = block_passes(data);
    return passes && *passes > kMostPassesPerBlock * blocks();
}

}  // namespace lx

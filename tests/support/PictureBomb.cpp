#include "tests/support/PictureBomb.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace lx::test {

namespace {

void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void put_u16(std::string& out, int value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put_u32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                  static_cast<uInt>(typed.size()))));
}

void put_marker(std::string& out, unsigned char code, const std::string& body) {
    out += '\xFF';
    out += static_cast<char>(code);
    put_u16(out, static_cast<int>(body.size()) + 2);
    out += body;
}

// `rows` rows of `row_bytes` zeros, deflated a row at a time so that the whole never sits in
// memory.
std::string deflated_zeros(std::size_t row_bytes, int rows) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const std::vector<Bytef> row(row_bytes, 0);
    std::string out;
    std::vector<Bytef> buffer(64 * 1024);
    for (int y = 0; y <= rows; ++y) {
        const bool last = y == rows;
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(reinterpret_cast<const char*>(buffer.data()),
                       buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::string PictureBomb::png(int width, int height) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    put_chunk(out, "IHDR", header);
    // Each row a filter byte and `width` grey bytes, all zero.
    put_chunk(out, "IDAT", deflated_zeros(static_cast<std::size_t>(width) + 1, height));
    put_chunk(out, "IEND", "");
    return out;
}

std::string PictureBomb::png_with_compressed_chunks(const char* type,
                                                    int chunks,
                                                    int inflated_bytes) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put_u32(header, 1);
    put_u32(header, 1);
    header += std::string("\x08\x00\x00\x00\x00", 5);
    put_chunk(out, "IHDR", header);
    // Keyword and compression method; an iTXt's compression flag, language and translated
    // keyword come between.
    const std::string kind(type, 4);
    std::string body = kind == "iCCP"   ? std::string("icc\0\0", 5)
                       : kind == "iTXt" ? std::string("Comment\0\x01\0\0\0", 12)
                                        : std::string("Comment\0\0", 9);
    body += deflated_zeros(1024, inflated_bytes / 1024);
    for (int i = 0; i < chunks; ++i)
        put_chunk(out, type, body);
    put_chunk(out, "IDAT", deflated_zeros(2, 1));
    put_chunk(out, "IEND", "");
    return out;
}

std::string PictureBomb::jpeg(int width, int height) {
    std::string out = "\xFF\xD8";
    put_marker(out, 0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    std::string frame(1, '\x08');
    put_u16(frame, height);
    put_u16(frame, width);
    frame += std::string("\x01\x01\x11\x00", 4);
    put_marker(out, 0xC0, frame);
    // A DC table and an AC table of one code each, a single 0 bit: "no change" and "end of
    // block", so every two bits of the scan below are one flat block.
    std::string table;
    for (char table_class : {'\x00', '\x10'}) {
        table += table_class;
        table += '\x01';
        table += std::string(15, '\0');
        table += '\0';
    }
    put_marker(out, 0xC4, table);
    put_marker(out, 0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
    const long blocks = (static_cast<long>(width) + 7) / 8 * ((height + 7) / 8);
    out += std::string(static_cast<std::size_t>((blocks * 2 + 7) / 8), '\0');
    return out + "\xFF\xD9";
}

}  // namespace lx::test

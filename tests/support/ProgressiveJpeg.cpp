#include "tests/support/ProgressiveJpeg.h"

namespace lx::test {

namespace {

void put_u16(std::string& out, int value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void put_marker(std::string& out, unsigned char code, const std::string& body) {
    out += '\xFF';
    out += static_cast<char>(code);
    put_u16(out, static_cast<int>(body.size()) + 2);
    out += body;
}

}  // namespace

std::string ProgressiveJpeg::bytes() const {
    std::string out = "\xFF\xD8";
    // One quantisation table of ones.
    put_marker(out, 0xDB, std::string(1, '\0') + std::string(64, '\x01'));

    std::string frame(1, '\x08');
    put_u16(frame, height);
    put_u16(frame, width);
    frame += '\x03';
    const char luma = static_cast<char>(luma_sampling << 4 | luma_sampling);
    frame += std::string{'\x01', luma, '\0', '\x02', '\x11', '\0', '\x03', '\x11', '\0'};
    put_marker(out, 0xC2, frame);

    // A DC table whose one code, a single 0 bit, means "no change": every bit of the scan
    // data below is a whole block.
    std::string table(1, '\0');
    table += '\x01';
    table += std::string(15, '\0');
    table += '\0';
    put_marker(out, 0xC4, table);

    // The DC of every component, from coefficient 0 to 0, no approximation.
    const std::string scan_header("\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00", 10);
    const int unit = 8 * luma_sampling;
    const long units = (static_cast<long>(width) + unit - 1) / unit * ((height + unit - 1) / unit);
    const long blocks = units * (luma_sampling * luma_sampling + 2);
    for (int scan = 0; scan < scans; ++scan) {
        put_marker(out, 0xDA, scan_header);
        if (cut_off)
            return out + std::string(20 * 1024, '\0');
        out += std::string(static_cast<std::size_t>((blocks + 7) / 8), '\0');
    }
    return out + "\xFF\xD9";
}

}  // namespace lx::test

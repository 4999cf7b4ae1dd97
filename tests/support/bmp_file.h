// A committed bitmap read byte by byte, for the tests that check the pictures
// themselves: header fields, colour table and each pixel's colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace zelvo::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes read_file(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

inline std::uint32_t u32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
inline unsigned u16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

struct Bmp {
    int width = 0, height = 0, bits = 0;
    std::uint32_t offset = 0, compression = 0;
    Bytes data;

    std::size_t table_entries() const { return (offset - 54) / 4; }
    Bytes table() const { return Bytes(data.begin() + 54, data.begin() + offset); }
    std::size_t row_bytes() const { return static_cast<std::size_t>(((width * bits + 31) / 32) * 4); }
    // The pixel's colour as 0xRRGGBB; y counts from the top.
    std::uint32_t rgb(int x, int y) const {
        const std::size_t row = offset + row_bytes() * static_cast<std::size_t>(height - 1 - y);
        const auto ux = static_cast<std::size_t>(x);
        if (bits == 24) return data[row + ux * 3 + 2] << 16 | data[row + ux * 3 + 1] << 8 | data[row + ux * 3];
        std::size_t i = bits == 8 ? data[row + ux] : (data[row + ux / 2] >> (x % 2 ? 0 : 4)) & 15;
        if (bits == 1) i = (data[row + ux / 8] >> (7 - x % 8)) & 1;
        return u32(data, 54 + i * 4) & 0xffffff;
    }
};

// An empty Bmp (width 0) when the file is missing or is not a bitmap.
inline Bmp load_bmp(const std::filesystem::path& p) {
    Bmp m;
    m.data = read_file(p);
    if (m.data.size() < 54 || m.data[0] != 'B' || m.data[1] != 'M') return m;
    m.offset = u32(m.data, 10);
    m.width = static_cast<int>(u32(m.data, 18));
    m.height = static_cast<int>(u32(m.data, 22));
    m.bits = static_cast<int>(u16(m.data, 28));
    m.compression = u32(m.data, 30);
    return m;
}

}  // namespace zelvo::testing

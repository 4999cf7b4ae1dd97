/*
 * Writes uncompressed Windows bitmaps: a 14-byte file header, a 40-byte info header, an optional
 * colour table of four-byte blue, green, red, zero entries, then pixel rows stored bottom-up, each
 * padded to a multiple of four bytes. encode_bmp handles 24, 8 and 4 bits and hands 1 bit to
 * encode_blank_mask; palette depths look each pixel up in the caller's table. table_of builds an
 * 8-bit table from a canvas, and write_file stores the bytes.
 */
#include "bmp.h"

#include <fstream>
#include <stdexcept>

namespace painter {

namespace {

// Little-endian: low byte first, as every multi-byte BMP field is stored.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

Bytes header(int w, int h, int bits, std::size_t table_entries) {
    // Bits per row rounded up to a whole 32-bit word, in bytes: width 5 at 4 bits gives (20 + 31)
    // / 32 × 4 = 4 bytes, at 24 bits 16 bytes with one byte of padding.
    const std::uint32_t row = static_cast<std::uint32_t>(((w * bits + 31) / 32) * 4);
    const std::uint32_t image = row * static_cast<std::uint32_t>(h);
    // Pixel data starts after both headers and the table; with 256 entries that is 14 + 40 + 1024
    // = 1078.
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(table_entries) * 4;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    // Total file size, then a reserved zero field, then where the pixels begin.
    put32(b, offset + image);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(w));
    put32(b, static_cast<std::uint32_t>(h));  // positive: rows run bottom-up
    put16(b, 1);
    put16(b, static_cast<unsigned>(bits));
    put32(b, 0);  // BI_RGB
    put32(b, image);
    put32(b, 2835);  // 72 dpi
    put32(b, 2835);
    // Colours used, followed by a zero count of important colours.
    put32(b, static_cast<std::uint32_t>(table_entries));
    put32(b, 0);
    return b;
}

void put_table(Bytes& b, const std::vector<Rgb>& table) {
    for (Rgb c : table) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
}

// Linear search; the first matching entry wins, and a colour missing from the table stops encoding
// with the pixel's position.
std::uint8_t index_of(const std::vector<Rgb>& table, Rgb c, int x, int y) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == c) return static_cast<std::uint8_t>(i);
    throw std::runtime_error("colour at " + std::to_string(x) + "," + std::to_string(y) + " is not in the table");
}

}  // namespace

Bytes encode_bmp(const Canvas& c, int bits, const std::vector<Rgb>& table) {
    const int w = c.width(), h = c.height();
    // The 1-bit path ignores both the canvas contents and the given table.
    if (bits == 1) return encode_blank_mask(w, h);
    if (bits != 4 && bits != 8 && bits != 24) throw std::invalid_argument("unsupported depth");
    if (bits != 24 && table.size() != (bits == 4 ? 16u : 256u)) throw std::invalid_argument("table size");
    Bytes b = header(w, h, bits, bits == 24 ? 0 : table.size());
    put_table(b, table);
    const std::size_t row = static_cast<std::size_t>(((w * bits + 31) / 32) * 4);
    // Bottom row first, to match the positive height in the header.
    for (int y = h - 1; y >= 0; --y) {
        Bytes line(row, 0);
        for (int x = 0; x < w; ++x) {
            const Rgb p = c.at(x, y);
            const auto ux = static_cast<std::size_t>(x);
            if (bits == 24) {
                line[ux * 3] = p.b;
                line[ux * 3 + 1] = p.g;
                line[ux * 3 + 2] = p.r;
            } else if (bits == 8) {
                line[ux] = index_of(table, p, x, y);
            } else {
                const std::uint8_t i = index_of(table, p, x, y);
                // Even columns take the high nibble and odd columns the low one; the row starts
                // zeroed so OR fills each half, e.g. x 3 with index 7 sets the low nibble of byte
                // 1.
                line[ux / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? i << 4 : i);
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

Bytes encode_blank_mask(int w, int h) {
    Bytes b = header(w, h, 1, 2);
    put_table(b, {kBlack, Rgb{255, 255, 255}});
    // Every row is zero bytes, so every pixel is index 0, black; width 32 gives 4 bytes per row.
    b.resize(b.size() + static_cast<std::size_t>(((w + 31) / 32) * 4 * h), 0);
    return b;
}

std::vector<Rgb> table_of(const Canvas& c) {
    // Black goes first so it is always index 0; black pixels then match it and never add an entry.
    std::vector<Rgb> t{kBlack};
    for (Rgb p : c.pixels()) {
        bool known = false;
        for (Rgb q : t) known = known || q == p;
        if (!known) t.push_back(p);
    }
    // The limit is checked before padding, so a picture with exactly 256 colours fits.
    if (t.size() > 256) throw std::runtime_error("more than 256 colours");
    t.resize(256, kBlack);
    return t;
}

void write_file(const std::string& path, const Bytes& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A file that failed to open also leaves the stream failed, so both cases throw here.
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace painter

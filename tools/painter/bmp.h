// Uncompressed Windows bitmaps, as the saver's loader reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace painter {

using Bytes = std::vector<std::uint8_t>;

// 24 bits: no colour table. 4 and 8 bits: every pixel must be an entry of
// the given table (16 or 256 entries). The cursor's 1-bit image is all index 0.
Bytes encode_bmp(const Canvas& c, int bits, const std::vector<Rgb>& table = {});
Bytes encode_blank_mask(int w, int h);

// Black first, then the colours in order of first use (row by row), padded
// with black to 256 entries. Throws if the picture uses more.
std::vector<Rgb> table_of(const Canvas& c);

void write_file(const std::string& path, const Bytes& data);

}  // namespace painter

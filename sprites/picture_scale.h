// Resizing a picture's pixels for a holder that stretches it.
#pragma once

#include <cstdint>
#include <vector>

namespace zelvo {

// Scales packed RGB rows (width * height * 3 bytes, top-down) to the target
// size by area averaging: every target pixel is the mean of the source area
// it covers, each source pixel weighted by the share of it that lies inside.
// Shrunk outlines stay whole instead of losing the rows and columns that a
// nearest-pixel pick would skip. Sizes below 1 give an empty result.
std::vector<std::uint8_t> scale_area_average(const std::vector<std::uint8_t>& rgb, int width, int height,
                                             int to_width, int to_height);

}  // namespace zelvo

// The saver's unit of length: a twip, a fifteenth of a pixel on the screens
// it was drawn for.
#pragma once

#include <cmath>
#include <cstdint>

namespace zelvo {

inline constexpr float kTwipsPerPixel = 15.0f;

// A length in pixels in twips: the exact product, rounded once to single
// precision (a double holds it exactly for any length a screen can have).
inline float twips_from_pixels(std::int64_t pixels) {
    return static_cast<float>(static_cast<double>(pixels) * static_cast<double>(kTwipsPerPixel));
}

// A length in twips in whole pixels, to the nearest: positions in twips fall
// between pixels (half a step of the slower runs, say).
inline int pixels_from_twips(float twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

}  // namespace zelvo

#include "sprites/picture_scale.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

// The source cells under one target cell along an axis, with their weights:
// target cell i covers [i * from / to, (i + 1) * from / to) in source units.
// Weights are kept in units of 1 / to, so they are exact integers.
struct Span {
    int first = 0;
    std::vector<std::int64_t> weights;
};

std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        // Scaled by `to`: the cell runs from i * from to (i + 1) * from.
        const std::int64_t lo = static_cast<std::int64_t>(i) * from, hi = lo + from;
        Span& s = out[static_cast<std::size_t>(i)];
        s.first = static_cast<int>(lo / to);
        for (std::int64_t j = s.first; j * to < hi; ++j) {
            const std::int64_t a = std::max(lo, j * to), b = std::min(hi, (j + 1) * to);
            s.weights.push_back(b - a);
        }
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> scale_area_average(const std::vector<std::uint8_t>& rgb, int width, int height,
                                             int to_width, int to_height) {
    if (width < 1 || height < 1 || to_width < 1 || to_height < 1 ||
        rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return {};
    const std::vector<Span> xs = spans(width, to_width), ys = spans(height, to_height);
    // Each target cell's weights sum to width * height, the area of one
    // target cell measured in these units.
    const std::int64_t area = static_cast<std::int64_t>(width) * height;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(to_width) * static_cast<std::size_t>(to_height) * 3);
    for (int y = 0; y < to_height; ++y) {
        const Span& sy = ys[static_cast<std::size_t>(y)];
        for (int x = 0; x < to_width; ++x) {
            const Span& sx = xs[static_cast<std::size_t>(x)];
            std::int64_t sum[3] = {0, 0, 0};
            for (std::size_t v = 0; v < sy.weights.size(); ++v) {
                const std::size_t row = (static_cast<std::size_t>(sy.first) + v) * static_cast<std::size_t>(width);
                for (std::size_t u = 0; u < sx.weights.size(); ++u) {
                    const std::int64_t w = sy.weights[v] * sx.weights[u];
                    const std::uint8_t* p = &rgb[(row + static_cast<std::size_t>(sx.first) + u) * 3];
                    for (int ch = 0; ch < 3; ++ch) sum[ch] += w * p[ch];
                }
            }
            std::uint8_t* q = &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(to_width) + static_cast<std::size_t>(x)) * 3];
            for (int ch = 0; ch < 3; ++ch) q[ch] = static_cast<std::uint8_t>((sum[ch] + area / 2) / area);
        }
    }
    return out;
}

}  // namespace zelvo

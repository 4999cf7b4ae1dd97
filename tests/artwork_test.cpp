// What the committed pictures show, measured from their pixels: each
// character keeps one size as it runs or walks either way, the somersault's
// turned frames are clean pixel art, and the pushing hero's paws reach the
// card he pushes. The committed pictures are the painter's output, as the
// assets test checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sprites/catalogue.h"
#include "tests/support/bmp_file.h"

#ifndef ZELVO_SOURCE_DIR
#define ZELVO_SOURCE_DIR "."
#endif

namespace {

namespace fs = std::filesystem;

// A decoded bitmap as 0xRRGGBB values, rows top-down.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y * width + x)]; }
    bool lit(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && at(x, y) != 0; }
};

Image load(const zelvo::HolderRecord& r) {
    const auto bmp = zelvo::testing::load_bmp(fs::path(ZELVO_SOURCE_DIR) / "assets" / r.asset_file());
    Image m{bmp.width, bmp.height, {}};
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) m.px.push_back(bmp.rgb(x, y));
    return m;
}

std::vector<zelvo::HolderRecord> elements_of(std::string_view set) {
    std::vector<zelvo::HolderRecord> out;
    for (const auto& r : zelvo::saver_definition())
        if (r.name == set && !r.asset_file().empty()) out.push_back(r);
    return out;
}

// Rows spanned by the largest 8-connected group of lit pixels: the figure,
// without the sparkles and speed streaks drawn apart from it.
int figure_height(const Image& m) {
    std::vector<bool> seen(m.px.size());
    int best_size = 0, best_height = 0;
    for (int y0 = 0; y0 < m.height; ++y0)
        for (int x0 = 0; x0 < m.width; ++x0) {
            if (!m.lit(x0, y0) || seen[static_cast<std::size_t>(y0 * m.width + x0)]) continue;
            std::vector<std::pair<int, int>> todo{{x0, y0}};
            seen[static_cast<std::size_t>(y0 * m.width + x0)] = true;
            int size = 0, top = y0, bottom = y0;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                ++size;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (!m.lit(u, v) || seen[static_cast<std::size_t>(v * m.width + u)]) continue;
                        seen[static_cast<std::size_t>(v * m.width + u)] = true;
                        todo.emplace_back(u, v);
                    }
            }
            if (size > best_size) {
                best_size = size;
                best_height = bottom - top + 1;
            }
        }
    return best_height;
}

double median_figure_height(std::string_view set) {
    std::vector<int> h;
    for (const auto& r : elements_of(set)) h.push_back(figure_height(load(r)));
    if (h.empty()) return 0;
    std::sort(h.begin(), h.end());
    const std::size_t n = h.size();
    return n % 2 ? h[n / 2] : (h[n / 2 - 1] + h[n / 2]) / 2.0;
}

TEST(Artwork, EachCharacterRunsAndWalksAtOneHeightWhicheverWayItFaces) {
    struct Character {
        const char* who;
        std::vector<std::string_view> sets;   // its running and walking sets
    };
    const Character cast[] = {
        {"hero", {"imgSaver", "zelvo_left", "Zelvo_gold", "Image9"}},
        {"heroine", {"quenna_dorrin", "quenna_left"}},
        {"fox", {"fennet_walk", "fennet_run", "fennet_run_fast"}},
        {"echidna", {"grumbolt_walk", "grumbolt_run"}},
    };
    constexpr double kTolerance = 2;
    for (const Character& c : cast) {
        SCOPED_TRACE(c.who);
        double low = 1e9, high = 0;
        std::string heights;
        for (std::string_view set : c.sets) {
            const double h = median_figure_height(set);
            ASSERT_GT(h, 0) << set;
            low = std::min(low, h);
            high = std::max(high, h);
            heights += std::string(set) + " " + std::to_string(h) + "; ";
        }
        EXPECT_LE(high - low, kTolerance) << heights;
    }
}

TEST(Artwork, ThePushingHerosPawsReachThePicturesRightEdge) {
    // The outermost column stays black like every picture's frame, so the
    // paws end on the column next to it.
    const auto frames = elements_of("Image2");
    ASSERT_FALSE(frames.empty());
    for (const auto& r : frames) {
        SCOPED_TRACE(r.label());
        const Image m = load(r);
        int rightmost = -1;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                if (m.lit(x, y)) rightmost = std::max(rightmost, x);
        EXPECT_EQ(rightmost, m.width - 2);
    }
}

TEST(Artwork, TheSomersaultsTurnedFramesHaveNoStrayPixels) {
    // The frames between the upright run and the rolled ball.
    for (int index : {1, 2, 3, 9, 10, 11}) {
        const auto r = elements_of("zelvo_turn").at(static_cast<std::size_t>(index));
        SCOPED_TRACE(r.label());
        const Image m = load(r);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                if (!m.lit(x, y)) continue;
                // A pixel sharing its colour with no neighbour is a fragment;
                // one touching the figure on a single side is a spur.
                int same = 0, lit_sides = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (dx == 0 && dy == 0) continue;
                        if (m.lit(x + dx, y + dy) && m.at(x + dx, y + dy) == m.at(x, y)) ++same;
                        if ((dx == 0 || dy == 0) && m.lit(x + dx, y + dy)) ++lit_sides;
                    }
                EXPECT_GT(same, 0) << "lone pixel at " << x << "," << y;
                EXPECT_GT(lit_sides, 1) << "spur at " << x << "," << y;
            }
    }
}

}  // namespace

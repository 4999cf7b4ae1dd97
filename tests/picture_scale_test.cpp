// Area-averaged scaling of stretched pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sprites/picture_scale.h"

namespace {

using zelvo::scale_area_average;
using Pixels = std::vector<std::uint8_t>;

// A grey picture from one value per pixel, rows top-down.
Pixels grey(const std::vector<int>& values) {
    Pixels out;
    for (int v : values)
        for (int ch = 0; ch < 3; ++ch) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

std::vector<int> values(const Pixels& rgb) {
    std::vector<int> out;
    for (std::size_t i = 0; i < rgb.size(); i += 3) out.push_back(rgb[i]);
    return out;
}

TEST(PictureScale, EachTargetPixelIsTheMeanOfTheAreaItCovers) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<int> from;
        int to_w, to_h;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"2x2 to 1x1", 2, 2, {0, 100, 200, 40}, 1, 1, {85}},
        {"same size", 2, 1, {7, 9}, 2, 1, {7, 9}},
        // 3 -> 2: each target pixel takes one source pixel and half the middle one.
        {"odd ratio", 3, 1, {0, 90, 180}, 2, 1, {30, 150}},
        {"odd ratio, both axes", 3, 3, {0, 0, 0, 0, 90, 0, 0, 0, 0}, 2, 2, {10, 10, 10, 10}},
        {"enlarged", 1, 1, {55}, 3, 2, {55, 55, 55, 55, 55, 55}},
        // A one-pixel line through a picture halved: picking every second
        // column would drop it, averaging keeps it at half strength.
        {"thin line kept", 4, 2, {0, 255, 0, 0, 0, 255, 0, 0}, 2, 1, {128, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(values(scale_area_average(grey(c.from), c.w, c.h, c.to_w, c.to_h)), c.expected);
    }
}

TEST(PictureScale, ASolidPictureStaysSolidAtEverySize) {
    // The pod's own size and its stretched size, and a few uneven ratios.
    const Pixels pod(157 * 137 * 3, 0);
    Pixels colour;
    for (int i = 0; i < 157 * 137; ++i) colour.insert(colour.end(), {212, 44, 3});
    for (auto [w, h] : {std::pair{79, 69}, {1, 1}, {156, 136}, {200, 7}, {13, 300}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_EQ(scale_area_average(pod, 157, 137, w, h), Pixels(static_cast<std::size_t>(w * h * 3), 0));
        const Pixels out = scale_area_average(colour, 157, 137, w, h);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(w * h * 3));
        for (std::size_t i = 0; i < out.size(); i += 3) {
            ASSERT_EQ(out[i], 212);
            ASSERT_EQ(out[i + 1], 44);
            ASSERT_EQ(out[i + 2], 3);
        }
    }
}

TEST(PictureScale, ChannelsAreAveragedApart) {
    const Pixels two = {255, 0, 10, 0, 255, 30};
    EXPECT_EQ(scale_area_average(two, 2, 1, 1, 1), (Pixels{128, 128, 20}));
}

TEST(PictureScale, MeaninglessSizesGiveNothing) {
    const Pixels one = grey({9});
    EXPECT_TRUE(scale_area_average(one, 1, 1, 0, 5).empty());
    EXPECT_TRUE(scale_area_average(one, 1, 1, 5, -1).empty());
    EXPECT_TRUE(scale_area_average(one, 0, 1, 1, 1).empty());
    EXPECT_TRUE(scale_area_average(one, 2, 2, 1, 1).empty()) << "fewer bytes than the size says";
}

}  // namespace

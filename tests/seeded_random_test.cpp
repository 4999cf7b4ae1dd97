// The desktop's random numbers: always inside [0, 1), and well spread even
// when the little ones re-seed from a clock that has barely moved.
#include <gtest/gtest.h>

#include <array>

#include "process/seeded_random.h"

namespace zelvo {
namespace {

int roll(SeededRandom& random, int n) { return static_cast<int>(static_cast<float>(n) * random.next()); }

TEST(SeededRandom, ValuesStayBelowOneSoRollsStayInRange) {
    SeededRandom random;
    random.seed(0);
    for (int i = 0; i < 200'000; ++i) {
        const float v = random.next();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

TEST(SeededRandom, SeedsFromCloseClockReadingsGiveWellSpreadFirstRolls) {
    // One re-seed per microsecond, and one more at an unchanged clock: the
    // first roll after each must still land all over the range.
    constexpr int kBins = 20;
    constexpr int kSeeds = 4000;
    std::array<int, kBins> hits{};
    SeededRandom random;
    for (int i = 0; i < kSeeds; ++i) {
        random.seed(1'700'000'000'000'000'000ull + 1000ull * static_cast<unsigned>(i / 2));
        ++hits[static_cast<std::size_t>(roll(random, kBins))];
    }
    for (int count : hits) {
        EXPECT_GT(count, kSeeds / kBins / 2);
        EXPECT_LT(count, kSeeds / kBins * 2);
    }
}

TEST(SeededRandom, ReseedingAtTheSameReadingStartsANewSequence) {
    SeededRandom random;
    random.seed(42);
    const float first = random.next();
    random.seed(42);
    EXPECT_NE(random.next(), first);
}

}  // namespace
}  // namespace zelvo

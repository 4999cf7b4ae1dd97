// The desktop's rules that need no display: how often the saver may raise
// itself, what the fixed windows tell a window manager, and the log line.
#include <gtest/gtest.h>

#include "process/log_line.h"
#include "window_rules/raise_limiter.h"
#include "window_rules/window_hints.h"

namespace zelvo {
namespace {

constexpr std::int64_t kGapUs = 50'000;

TEST(RaiseLimiter, RaisesAtOnceThenOnceMoreWhenTheGapIsOver) {
    RaiseLimiter limiter(kGapUs);
    EXPECT_EQ(limiter.request(1'000'000), 0);
    limiter.raised(1'000'000);
    // Covered again 10 ms later: one raise 40 ms on, which also serves
    // whatever covers the saver in between.
    EXPECT_EQ(limiter.request(1'010'000), 40'000);
    EXPECT_EQ(limiter.request(1'020'000), std::nullopt);
    limiter.raised(1'050'000);
    // Covered long after the last raise: at once again.
    EXPECT_EQ(limiter.request(1'100'000), 0);
}

TEST(RaiseLimiter, AWindowThatRisesWheneverCoveredGetsOneRaisePerGap) {
    // The other window covers the saver again every millisecond for a
    // second; the saver raises as the limiter says, never faster.
    RaiseLimiter limiter(kGapUs);
    std::int64_t due = -1;
    int raises = 0;
    for (std::int64_t now = 0; now < 1'000'000; now += 1'000) {
        if (due >= 0 && now >= due) {
            limiter.raised(now);
            ++raises;
            due = -1;
        }
        if (const auto wait = limiter.request(now)) {
            if (*wait == 0) {
                limiter.raised(now);
                ++raises;
            } else {
                due = now + *wait;
            }
        }
    }
    EXPECT_GE(raises, 19);
    EXPECT_LE(raises, 21);
}

TEST(FixedWindowHints, OfferMoveAndCloseOnlyWithoutTheInvertingAllBit) {
    const MotifHints& hints = kFixedWindowHints;
    EXPECT_EQ(hints[0], motif::kHintFunctions | motif::kHintDecorations);
    const long functions = hints[1], decorations = hints[2];
    EXPECT_EQ(functions & motif::kFunctionAll, 0);
    EXPECT_EQ(decorations & motif::kDecorAll, 0);
    EXPECT_EQ(functions & (motif::kFunctionMinimize | motif::kFunctionMaximize | motif::kFunctionResize), 0);
    EXPECT_EQ(decorations & (motif::kDecorMinimize | motif::kDecorMaximize | motif::kDecorResizeHandle), 0);
    EXPECT_NE(functions & motif::kFunctionClose, 0);
    EXPECT_NE(functions & motif::kFunctionMove, 0);
    EXPECT_NE(decorations & motif::kDecorTitle, 0);   // where the close box sits
}

TEST(LogLine, IsOneLineWithTheProgramsName) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"plain", "Zelvo3: plain"},
        {"first\nsecond", "Zelvo3: first second"},
        {"first\r\nsecond\r\n", "Zelvo3: first second"},
        {"a\n\nb\rc", "Zelvo3: a b c"},
        {"", "Zelvo3: "},
    };
    for (const auto& c : cases) EXPECT_EQ(log_line(c.text), c.line) << c.text;
}

}  // namespace
}  // namespace zelvo

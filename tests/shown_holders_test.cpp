// The screen looks only at the holders that the window's definition marks as
// able to show. Whole runs on the simulated platform make sure that the
// player never shows any other: such a holder would silently stay undrawn.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "tests/support/sim_run.h"

namespace zelvo {
namespace {

constexpr double kRunSeconds = 30 * 60;

struct Screen {
    int width, height;
};

TEST(ShownHolders, EveryChoiceShowsOnlyHoldersMarkedAsAbleToShow) {
    const std::optional<std::string> choices[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                                  std::nullopt};
    const Screen screens[] = {{640, 480}, {1920, 1080}};
    // Noon, and a second before midnight so that the clock turns over mid-run.
    const std::int64_t starts_ms[] = {43'200'000, 86'399'000};

    std::set<std::string> seen;
    for (const auto& choice : choices) {
        for (const Screen& screen : screens) {
            for (const std::int64_t start_ms : starts_ms) {
                const std::string where = "choice " + choice.value_or("(no file)") + ", " +
                                          std::to_string(screen.width) + "x" +
                                          std::to_string(screen.height) + ", start " +
                                          std::to_string(start_ms) + " ms";
                std::set<std::string> unmarked;
                SimRunOptions options;
                options.width_px = screen.width;
                options.height_px = screen.height;
                options.settings = choice;
                options.seconds = kRunSeconds;
                options.start_ms = start_ms;
                options.record = false;
                options.on_pause = [&](const SaverWindow& w, std::int64_t) {
                    for (const auto& h : w.holders().in_stacking_order()) {
                        if (!h->visible) continue;
                        seen.insert(h->label());
                        if (!h->can_show() && h->kind() != HolderKind::Cursor) unmarked.insert(h->label());
                    }
                };
                const SimRun run(options);
                EXPECT_TRUE(run.time_up) << where;
                EXPECT_TRUE(unmarked.empty()) << where << ": shown but not marked: "
                                              << ::testing::PrintToString(unmarked);
            }
        }
    }

    // The other way round: a holder marked but never shown costs a look at
    // every change for nothing, so the mark is kept to the ones in use.
    std::set<std::string> marked;
    for (const auto& r : saver_definition())
        if (r.can_show) marked.insert(r.label());
    EXPECT_EQ(seen, marked);
}

}  // namespace
}  // namespace zelvo

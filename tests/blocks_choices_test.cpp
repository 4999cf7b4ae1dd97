// Whole saver runs on the simulated platform: which of blocks 1 to 10 each
// sequence choice plays, lap after lap, told apart by the scene codes they set.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/sim_run.h"

namespace zelvo {
namespace {

// The block that sets each scene code, and the code that each block sets first.
const std::map<int, int> kBlockOfScene = {
    {1, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {20, 5}, {7, 6}, {21, 7},
    {8, 8}, {9, 8}, {10, 8}, {11, 9}, {12, 9}, {14, 10}};
const std::map<int, int> kFirstSceneOfBlock = {
    {1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 20}, {6, 7}, {7, 21}, {8, 8}, {9, 11}, {10, 14}};

struct Pause {
    int scene, pc;
};

// The blocks in the order they started. A block starts at a pause under its
// first scene code with its count at 0, unless the pause before was one of
// the same stretch; so a block played twice in a row is seen twice.
std::vector<int> block_starts(const std::vector<Pause>& pauses) {
    std::vector<int> out;
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        const auto block = kBlockOfScene.find(pauses[i].scene);
        if (block == kBlockOfScene.end() || kFirstSceneOfBlock.at(block->second) != pauses[i].scene ||
            pauses[i].pc != 0)
            continue;
        if (i > 0 && pauses[i - 1].scene == pauses[i].scene && pauses[i - 1].pc == 0) continue;
        out.push_back(block->second);
    }
    return out;
}

std::vector<Pause> play(const std::string& settings, double seconds) {
    std::vector<Pause> pauses;
    SimRunOptions options;
    options.settings = settings;
    options.seconds = seconds;
    options.record = false;
    options.on_pause = [&](const SaverWindow& w, std::int64_t) { pauses.push_back({w.scene, w.pass_count}); };
    SimRun run(options);
    EXPECT_TRUE(run.time_up);
    return pauses;
}

TEST(BlockChoices, EachFixedChoicePlaysItsOneBlockLapAfterLap) {
    struct Case { const char* settings; int block; } const cases[] = {
        {"1", 9}, {"2", 8}, {"3", 4}, {"4", 2}, {"6", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const std::vector<int> starts = block_starts(play(c.settings, 600));
        ASSERT_GE(starts.size(), 3u);
        for (int block : starts) ASSERT_EQ(block, c.block);
    }
}

TEST(BlockChoices, AllPlaysBlocksOneToNineInOrderLapAfterLap) {
    const std::vector<int> starts = block_starts(play("5", 600));
    ASSERT_GE(starts.size(), 19u);   // two laps and the start of a third
    for (std::size_t i = 0; i < starts.size(); ++i) ASSERT_EQ(starts[i], static_cast<int>(i % 9) + 1) << i;
}

TEST(BlockChoices, RandomPlaysOnlyBlocksOneToNine) {
    const std::vector<int> starts = block_starts(play("9", 600));
    ASSERT_GE(starts.size(), 5u);
    std::map<int, int> seen;
    for (int block : starts) ++seen[block];
    EXPECT_EQ(seen.count(10), 0u);
    EXPECT_GE(seen.size(), 3u);   // the draws vary
}

TEST(BlockChoices, TheSweepsRightAfterTheIntroductionStepByThePlanesWidth) {
    SimRunOptions options;
    options.settings = "1";
    options.seconds = 120;
    SimRun run(options);
    const Snapshot* first = nullptr;
    for (const Snapshot& s : run.snapshots)
        if (s.scene == 11) {
            first = &s;
            break;
        }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->main().left, 5595);   // the banner plane is still on show
    EXPECT_EQ(first->main().top, 0);
}

}  // namespace
}  // namespace zelvo

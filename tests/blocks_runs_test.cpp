// Blocks 1 to 10 played one at a time on the simulated platform: run lengths
// and end positions, the island over the runner, the jumps, the sweeps, the
// frame-wait hops, and what each block leaves behind. Positions are in twips;
// a 640 x 480 screen is 9600 x 7200 twips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/player.h"
#include "engine/startup.h"
#include "tests/support/player_probe.h"
#include "tests/support/sim_run.h"

namespace zelvo {
namespace {

using Block = void (PlayerProbe::*)();

// A saver window with a player that has not started: a test sets up the main
// sprite the way the block before would have left it, then plays one block.
struct Bench {
    explicit Bench(int width_px = 640, int height_px = 480) : rig(width_px, height_px) {
        startup::prepare_saver(w, *rig.platform);
        w.pause_observer = [this] { at.push_back(snapshot_of(w, rig.platform->elapsed_ms())); };
    }
    ~Bench() { w.pause_observer = nullptr; }

    // What the block before left on show.
    void main_shows(const std::string& set, int index) {
        w.main_sprite().show_picture_of(w.holders().set(set)(index));
    }

    // Makes the next random draw scale `extent` to exactly `value`.
    void next_draw_gives(float value, float extent) {
        constexpr std::uint32_t kMask = (1u << 24) - 1;
        constexpr std::uint32_t kMul = 0x43FD43FDu, kAdd = 0xC39EC3u;
        std::uint32_t inverse = kMul;   // Newton's iteration for the odd multiplier's inverse
        for (int i = 0; i < 5; ++i) inverse *= 2u - kMul * inverse;
        auto k = static_cast<std::uint32_t>(std::ceil(value / extent * 16777216.0));
        while (std::floor(extent * (static_cast<float>(k) / 16777216.0f)) < value) ++k;
        ASSERT_EQ(std::floor(extent * (static_cast<float>(k) / 16777216.0f)), value);
        rig.platform->set_random_state(((k - kAdd) * inverse) & kMask);
    }

    void play(Block block) { (probe.*block)(); }

    SimRig rig;
    SaverWindow& w = *rig.window;
    SequencePlayer player{w};
    PlayerProbe probe{player};
    std::vector<Snapshot> at;   // one per returning pause
};

// The pauses of one stretch of a block: consecutive snapshots under one scene
// code and one pass count.
using Stretch = std::vector<Snapshot>;

std::vector<Stretch> stretches(const std::vector<Snapshot>& at, int scene) {
    std::vector<Stretch> out;
    const Snapshot* prev = nullptr;
    for (const Snapshot& s : at) {
        if (s.scene == scene) {
            if (!prev || prev->scene != scene || prev->pc != s.pc) out.emplace_back();
            out.back().push_back(s);
        }
        prev = &s;
    }
    return out;
}

// Splits the pauses of a sweep into rows by their Top.
std::vector<Stretch> rows(const Stretch& sweep) {
    std::vector<Stretch> out;
    for (const Snapshot& s : sweep) {
        if (out.empty() || out.back().back().main().top != s.main().top) out.emplace_back();
        out.back().push_back(s);
    }
    return out;
}

struct RightwardCase {
    const char* what;
    Block block;
    const char* set;   // the picture on show as the block starts
    int index;
    int scene;         // the scene code of the rightward runs
    float from_left;   // random Left of blocks 1 and 3; the other runs start at 0
    float step;
    int steps;
    float end_left;
    int runs;
};

TEST(BlockRuns, RightwardRunsEndAtTheFirstLeftPastTheRightLimit) {
    const RightwardCase cases[] = {
        {"top run, hero 795 wide", &PlayerProbe::block_top_run, "imgSaver", 1, 1, 0, 60, 163, 9780, 1},
        {"gold run, 825 wide", &PlayerProbe::block_gold_run, "Zelvo_gold", 1, 4, 0, 60, 162, 9720, 1},
        {"blown to the right", &PlayerProbe::block_blown_runs, "Zelvo_blow", 1, 5, 0, 60, 162, 9720, 6},
        {"echidna runs, 480 wide", &PlayerProbe::block_island_runs, "grumbolt_run", 1, 20, 0, 120, 84, 10080, 4},
        {"somersaults", &PlayerProbe::block_somersault_runs, "zelvo_turn", 1, 7, 0, 60, 162, 9720, 4},
        {"echidna walks, 600 wide", &PlayerProbe::block_island_walks, "grumbolt_walk", 1, 21, 0, 60, 166, 9960, 4},
        // The banner plane of the introduction is still on show and no tick
        // falls in the first pause: its width ends the run after one step.
        {"top run after the plane", &PlayerProbe::block_top_run, "Image11", 1, 1, 5000, 60, 1, 5060, 1},
        // From further left the first tick comes in time to shrink the runner.
        {"top run from 0 after the plane", &PlayerProbe::block_top_run, "Image11", 1, 1, 0, 60, 163, 9780, 1},
    };
    for (const RightwardCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.main_shows(c.set, c.index);
        if (c.scene == 1 || c.scene == 4) b.next_draw_gives(c.from_left, b.rig.platform->window_width());
        b.play(c.block);
        const auto runs = stretches(b.at, c.scene);
        ASSERT_EQ(runs.size(), static_cast<std::size_t>(c.runs));
        for (const Stretch& run : runs) {
            ASSERT_EQ(run.size(), static_cast<std::size_t>(c.steps));
            EXPECT_EQ(run.front().main().left, c.from_left + c.step);   // never seen at its start
            EXPECT_EQ(run.back().main().left, c.end_left);
            for (std::size_t i = 1; i < run.size(); ++i)
                ASSERT_EQ(run[i].main().left - run[i - 1].main().left, c.step);
        }
        if (c.scene == 1 || c.scene == 4) {   // along the window's top edge
            for (const Snapshot& s : runs.front()) ASSERT_EQ(s.main().top, 0);
        }
    }
}

TEST(BlockRuns, LeftwardRunsStartAtTheRightEdgeAndEndWhollyOffTheLeft) {
    struct Case { int width_px, height_px, steps; float window_width; } const cases[] = {
        {640, 480, 174, 9600}, {1024, 768, 270, 15360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window_width);
        Bench b(c.width_px, c.height_px);
        b.play(&PlayerProbe::block_blown_runs);
        const auto runs = stretches(b.at, 6);
        ASSERT_EQ(runs.size(), 6u);
        for (const Stretch& run : runs) {
            ASSERT_EQ(run.size(), static_cast<std::size_t>(c.steps));
            EXPECT_EQ(run.front().main().left, c.window_width - 60);
            EXPECT_EQ(run.back().main().left, -840);
        }
        // Every run is at a height of its own.
        const auto rightward = stretches(b.at, 5);
        ASSERT_EQ(rightward.size(), 6u);
        int same_height = 0;
        for (std::size_t i = 0; i < 6; ++i)
            same_height += rightward[i].front().main().top == runs[i].front().main().top;
        EXPECT_LT(same_height, 2);
    }
}

TEST(BlockRuns, TheIslandHangsOverTheRunnerAndHidesAfterTheLastPass) {
    struct Case {
        const char* what;
        Block block;
        int scene;
        const char* before;   // the frame set of the block before
        float first_gap, later_gap;
        int width_px = 640;
        float island_left = 4800;   // half the window's Width, a half twip kept
    } const cases[] = {
        {"echidna runs after the blown hero", &PlayerProbe::block_island_runs, 20, "Zelvo_blow", 795, 525},
        {"echidna walks after the somersaults", &PlayerProbe::block_island_walks, 21, "zelvo_turn", 795, 555},
        {"echidna runs on an odd width", &PlayerProbe::block_island_runs, 20, "Zelvo_blow", 795, 525, 641, 4807.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b(c.width_px, 480);
        b.main_shows(c.before, 2);
        b.play(c.block);
        const auto passes = stretches(b.at, c.scene);
        ASSERT_EQ(passes.size(), 4u);
        for (std::size_t pass = 0; pass < passes.size(); ++pass) {
            SCOPED_TRACE(pass);
            const float gap = pass == 0 ? c.first_gap : c.later_gap;
            for (const Snapshot& s : passes[pass]) {
                const Shown* island = s.find("floating_island");
                ASSERT_NE(island, nullptr);   // shown at every pause, between passes too
                ASSERT_EQ(island->top, s.main().top - gap);
                ASSERT_EQ(island->left, c.island_left);
            }
        }
        EXPECT_FALSE(b.w.floating_island.visible);
    }
}

TEST(BlockJumps, RiseByTheHeroHeightPopAndFallOutOfTheWindow) {
    Bench b;   // 7200 twips high
    b.play(&PlayerProbe::block_jumps);
    const auto rises = stretches(b.at, 8), pops = stretches(b.at, 9), falls = stretches(b.at, 10);
    ASSERT_EQ(rises.size(), 11u);
    ASSERT_EQ(pops.size(), 11u);
    ASSERT_EQ(falls.size(), 11u);
    for (std::size_t jump = 0; jump < 11; ++jump) {
        SCOPED_TRACE(jump);
        // The rise and the fall pause before they move: each pause shows
        // the height before its step.
        ASSERT_EQ(rises[jump].size(), 8u);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(rises[jump][i].main().top, 6120 - 795.0f * i);
            EXPECT_EQ(rises[jump][i].main().picture, "Image5");
        }
        EXPECT_EQ(rises[jump].front().main().left, rises[jump].back().main().left);
        for (const Snapshot& s : pops[jump]) EXPECT_EQ(s.main().top, -240);
        EXPECT_EQ(pops[jump].back().main().picture, "Image6(3)");
        ASSERT_EQ(falls[jump].size(), 10u);
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(falls[jump][i].main().top, -240 + 795.0f * i);
            EXPECT_EQ(falls[jump][i].main().picture, "Image6(3)");
        }
    }
    EXPECT_EQ(b.w.main_sprite().top, 7710);   // the last fall's last step
}

TEST(BlockJumps, ThePopGoesOnFromTheFrameCounterItFinds) {
    // The rise takes 88 ms, so the first tick falls in the pop.
    struct Case { std::int16_t frame_no; std::vector<std::string> pictures; } const cases[] = {
        {0, {"Image5", "Image6(1)", "Image6(2)", "Image6(3)"}},
        {2, {"Image5", "Image6(3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame_no);
        Bench b;
        b.w.frame_no = c.frame_no;
        b.play(&PlayerProbe::block_jumps);
        const Stretch pop = stretches(b.at, 9).front();
        std::vector<std::string> seen;
        for (const Snapshot& s : pop)
            if (seen.empty() || seen.back() != s.main().picture) seen.push_back(s.main().picture);
        EXPECT_EQ(seen, c.pictures);
        // The pop ends at the first pause that ends with frame 3 on show.
        EXPECT_EQ(pop[pop.size() - 2].main().picture, c.pictures[c.pictures.size() - 2]);
    }
}

TEST(BlockSweeps, TheFirstSweepCrossesTheWindowRowByRowFromTheTop) {
    Bench b;
    b.main_shows("Image7", 1);
    b.play(&PlayerProbe::block_raster_sweeps);
    const auto first = rows(stretches(b.at, 11).front());
    ASSERT_EQ(first.size(), 9u);
    for (std::size_t r = 0; r < first.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(first[r].size(), 12u);
        EXPECT_EQ(first[r].front().main().top, 795.0f * r);   // the last row at 6360; 7155 would not fit
        for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(first[r][i].main().left, 825.0f * (i + 1));
    }
    // The second sweep starts at a random Top and goes down while rows fit.
    const auto second = rows(stretches(b.at, 12).front());
    ASSERT_FALSE(second.empty());
    for (std::size_t r = 0; r < second.size(); ++r) {
        ASSERT_EQ(second[r].size(), 12u);
        if (r > 0) {
            EXPECT_EQ(second[r].front().main().top - second[r - 1].front().main().top, 795);
        }
    }
    const float last_top = second.back().front().main().top;
    EXPECT_GT(last_top + 2 * 795, 7200);
    if (second.size() > 1) {
        EXPECT_LE(last_top + 795, 7200);
    }
}

TEST(BlockSweeps, TheBannerPlaneLeftOnShowSetsTheFirstStepAndRow) {
    Bench b(640, 1200);   // tall enough for the first sweep to go on well past the first tick
    b.main_shows("Image11", 1);   // 5595 x 1515, the introduction's last frame
    b.play(&PlayerProbe::block_raster_sweeps);
    ASSERT_GE(b.at.size(), 2u);
    EXPECT_EQ(b.at[0].main().left, 5595);
    EXPECT_EQ(b.at[0].main().top, 0);
    EXPECT_EQ(b.at[1].main().top, 1515);   // one step ended the first row
    // Every step and every row advance used the size on show after the pause before.
    std::vector<float> advances;
    for (std::size_t i = 0; i + 1 < b.at.size(); ++i) {
        if (b.at[i].scene != b.at[i + 1].scene) continue;   // the second sweep's random Top
        const Shown &now = b.at[i].main(), &next = b.at[i + 1].main();
        SCOPED_TRACE(next.top);
        if (next.top == now.top) {
            ASSERT_EQ(next.left - now.left, now.width);
        } else {
            ASSERT_EQ(next.top - now.top, now.height);
            ASSERT_EQ(next.left, now.width);
            if (advances.empty() || advances.back() != now.height) advances.push_back(now.height);
        }
    }
    EXPECT_EQ(advances, (std::vector<float>{1515, 795}));
}

TEST(BlockHops, AHopWaitsForTheVeryLastFrameNotOneThatLooksLikeIt) {
    struct Case { const char* what; Block block; int scene; const char* frame; } const cases[] = {
        {"idle hero", &PlayerProbe::block_idle_hops, 3, "Image3(4)"},
        {"yawning fox", &PlayerProbe::block_yawn_hops, 14, "fennet_wait(17)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.play(c.block);
        int hops = 0, look_alikes = 0;
        for (std::size_t i = 0; i < b.at.size(); ++i) {
            const Snapshot& s = b.at[i];
            ASSERT_EQ(s.scene, c.scene);
            const bool waited_for = s.main().picture == c.frame;
            hops += waited_for;
            look_alikes += s.main().picture == "Image3(1)" || s.main().picture == "Image3(3)";
            if (i + 1 == b.at.size()) continue;
            const Shown& next = b.at[i + 1].main();
            const bool moved = next.left != s.main().left || next.top != s.main().top;
            ASSERT_EQ(moved, waited_for) << "at " << s.t << " ms showing " << s.main().picture;
        }
        EXPECT_EQ(hops, 31);
        EXPECT_TRUE(b.at.back().main().picture == c.frame);
        if (c.scene == 3) {
            EXPECT_GT(look_alikes, 0);   // the hero did stand through frames 1 and 3
        }
    }
}

// The simulated generator, replayed beside the player's own to know which
// number each placement must have taken.
struct Draws {
    std::uint32_t state;
    float next(float extent) {
        state = (state * 0x43FD43FDu + 0xC39EC3u) & ((1u << 24) - 1);
        return std::floor(extent * (static_cast<float>(state) / 16777216.0f));
    }
};

TEST(Blocks, DrawTheirRandomPlacesInOrderAndNoMore) {
    // What one stretch (one scene code and pass count) shows of its draws,
    // read at its first pause; Top before Left wherever a spot takes both.
    enum class Placed { Top, Left, LeftAfterOneStep };
    struct Case {
        const char* what;
        Block block;
        std::vector<int> scenes;   // the stretches whose places were drawn
        std::vector<Placed> per_stretch;
        std::size_t stretches;
    } const cases[] = {
        {"1 top run", &PlayerProbe::block_top_run, {1}, {Placed::LeftAfterOneStep}, 1},
        {"2 idle hops", &PlayerProbe::block_idle_hops, {3}, {Placed::Top, Placed::Left}, 31},
        {"3 gold run", &PlayerProbe::block_gold_run, {4}, {Placed::LeftAfterOneStep}, 1},
        {"4 blown runs, a Top for each way", &PlayerProbe::block_blown_runs, {5, 6}, {Placed::Top}, 12},
        {"5 island runs", &PlayerProbe::block_island_runs, {20}, {Placed::Top}, 4},
        {"6 somersault runs", &PlayerProbe::block_somersault_runs, {7}, {Placed::Top}, 4},
        {"7 island walks", &PlayerProbe::block_island_walks, {21}, {Placed::Top}, 4},
        {"8 jumps", &PlayerProbe::block_jumps, {8}, {Placed::Left}, 11},
        {"9 raster sweeps", &PlayerProbe::block_raster_sweeps, {12}, {Placed::Top}, 1},
        {"10 yawn hops", &PlayerProbe::block_yawn_hops, {14}, {Placed::Top, Placed::Left}, 31},
    };
    constexpr std::uint32_t kState = 0x5A17C3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b(641, 479);   // 9615 x 7185: extents that round differently
        b.rig.platform->set_random_state(kState);
        b.play(c.block);
        Draws replay{kState};
        const float width = b.rig.platform->window_width(), height = b.rig.platform->window_height();
        std::size_t seen = 0;
        for (std::size_t i = 0; i < b.at.size(); ++i) {
            const Snapshot& s = b.at[i];
            const bool counted = std::find(c.scenes.begin(), c.scenes.end(), s.scene) != c.scenes.end();
            if (!counted || (i > 0 && b.at[i - 1].scene == s.scene && b.at[i - 1].pc == s.pc)) continue;
            SCOPED_TRACE(seen);
            ++seen;
            for (Placed p : c.per_stretch) {
                switch (p) {
                    case Placed::Top: ASSERT_EQ(s.main().top, replay.next(height)); break;
                    case Placed::Left: ASSERT_EQ(s.main().left, replay.next(width)); break;
                    case Placed::LeftAfterOneStep: ASSERT_EQ(s.main().left, replay.next(width) + 60); break;
                }
            }
        }
        EXPECT_EQ(seen, c.stretches);
        // The hops place a last spot that no pause shows; then nothing more
        // is drawn (a fixed choice makes no re-pick draw).
        if (c.per_stretch.size() == 2) {
            replay.next(height);
            replay.next(width);
        }
        EXPECT_EQ(std::floor(1000.0f * b.rig.platform->next_random()), replay.next(1000.0f));
    }
}

TEST(Blocks, EachLeavesItsSceneAndPassCountAndEndsWithARePick) {
    struct Case { const char* what; Block block; std::int16_t pc_before, pc_after, scene; } const cases[] = {
        {"1 top run", &PlayerProbe::block_top_run, 7, 7, 1},
        {"2 idle hops", &PlayerProbe::block_idle_hops, 0, 31, 3},
        {"3 gold run", &PlayerProbe::block_gold_run, 7, 7, 4},
        {"4 blown runs", &PlayerProbe::block_blown_runs, 0, 6, 6},
        {"5 island runs", &PlayerProbe::block_island_runs, 0, 4, 20},
        {"6 somersault runs", &PlayerProbe::block_somersault_runs, 0, 4, 7},
        {"7 island walks", &PlayerProbe::block_island_walks, 0, 4, 21},
        {"8 jumps", &PlayerProbe::block_jumps, 0, 11, 10},
        {"9 raster sweeps", &PlayerProbe::block_raster_sweeps, 0, 0, 12},
        {"10 yawn hops", &PlayerProbe::block_yawn_hops, 0, 31, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.probe.rnd_mode() = true;
        b.probe.seq() = -1;
        b.w.pass_count = c.pc_before;
        b.play(c.block);
        EXPECT_EQ(b.w.pass_count, c.pc_after);
        EXPECT_EQ(b.w.scene, c.scene);
        EXPECT_GE(b.probe.seq(), 0);   // drawn anew as the block's last step
        EXPECT_LT(b.probe.seq(), 6);
        EXPECT_TRUE(b.w.main_sprite().visible);
    }
}

}  // namespace
}  // namespace zelvo

// Blocks 11 to 13, the ones that never return: the villain's pod and its
// chase, the heroine chasing the hero, and the little ones' hops. Each block
// is played on the simulated platform until the test has seen enough; random
// draws are forced where a case needs particular values. Positions are in
// twips; a 640 x 480 screen is 9600 x 7200 twips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/player.h"
#include "engine/startup.h"
#include "tests/support/player_probe.h"
#include "tests/support/sim_run.h"

namespace zelvo {
namespace {

using Block = void (PlayerProbe::*)();

// One random draw that a case needs: Int(n * r) must lie from lo to hi; n 0 takes any value.
struct Draw {
    int n = 0;
    int lo = 0;
    int hi = 0;
};
constexpr Draw kAnyDraw{};
constexpr Draw is(int n, int value) { return {n, value, value}; }
constexpr Draw between(int n, int lo, int hi) { return {n, lo, hi}; }

// A saver window whose player has not started; a test plays one block on it.
struct ChaseBench {
    explicit ChaseBench(int width_px = 640, int height_px = 480) : rig(width_px, height_px) {
        startup::prepare_saver(w, *rig.platform);
        w.pause_observer = [this] {
            if (record) at.push_back(snapshot_of(w, rig.platform->elapsed_ms()));
            if (on_pause) on_pause();
        };
    }
    ~ChaseBench() { w.pause_observer = nullptr; }

    // Plays a block until `on_pause` throws StopRun.
    void play(Block block) {
        try {
            (probe.*block)();
        } catch (const StopRun&) {
        }
    }

    // Sets the generator so that its next draws meet `draws`, in order.
    void force_draws(const std::vector<Draw>& draws) {
        constexpr std::uint32_t kMask = (1u << 24) - 1;
        constexpr std::uint32_t kMul = 0x43FD43FDu, kAdd = 0xC39EC3u;
        for (std::uint32_t state = 0; state <= kMask; ++state) {
            std::uint32_t x = state;
            bool fits = true;
            for (const Draw& d : draws) {
                x = (x * kMul + kAdd) & kMask;
                const float r = static_cast<float>(x) / 16777216.0f;
                const int drawn = static_cast<int>(static_cast<float>(d.n) * r);
                if (d.n != 0 && (drawn < d.lo || drawn > d.hi)) {
                    fits = false;
                    break;
                }
            }
            if (fits) {
                rig.platform->set_random_state(state);
                return;
            }
        }
        ADD_FAILURE() << "no generator state gives these draws";
    }

    void show(Holder& holder, const std::string& set, int index) {
        holder.show_picture_of(w.holders().set(set)(index));
    }

    SimRig rig;
    SaverWindow& w = *rig.window;
    SequencePlayer player{w};
    PlayerProbe probe{player};
    Holder& main = w.main_sprite();
    Holder& second = w.second_sprite();
    Holder& pod = w.pod_left(0);
    bool record = true;
    std::vector<Snapshot> at;   // one per returning pause
    std::function<void()> on_pause;
};

// Consecutive pauses under one scene code and one pass count.
using Stretch = std::vector<Snapshot>;
std::vector<Stretch> stretches(const std::vector<Snapshot>& at) {
    std::vector<Stretch> out;
    for (const Snapshot& s : at) {
        if (out.empty() || out.back().back().scene != s.scene || out.back().back().pc != s.pc)
            out.emplace_back();
        out.back().push_back(s);
    }
    return out;
}

const Shown& shown(const Snapshot& s, const std::string& name, int index) {
    static const Shown nothing{"(hidden)", -1, 0, 0, 0, 0, ""};
    const Shown* h = s.find(name, index);
    return h ? *h : nothing;
}
const Shown& pod_in(const Snapshot& s) { return shown(s, "vornhix_left", 0); }
const Shown& second_in(const Snapshot& s) { return shown(s, "imgSaver", 9); }

// ---------------------------------------------------------------- villain

// The first cycle of the villain sequence on a 9600-twip window, played once
// for the whole suite: the chase is forced to three passes, a leftward
// "quenna" pass and then a rightward "grum" pass; the run stops at the first
// rightward crossing of the second cycle.
class VillainFirstCycle : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bench_ = new ChaseBench();
        ChaseBench& b = *bench_;
        bool chase_forced = false, second_pass_forced = false, chased = false;
        b.on_pause = [&] {
            const bool pod_crossed_right = b.w.scene == 16 && b.pod.left + b.pod.width > 9600.0f;
            if (!chase_forced && pod_crossed_right && b.pod.width == 2355.0f && b.w.pass_count == 2) {
                // The last pause of the enlarged pod's passes: the chase's draws follow.
                b.force_draws({is(6, 3), kAnyDraw, kAnyDraw, is(20, 5)});
                chase_forced = true;
            }
            if (b.w.scene == 30) chased = true;
            if (chased && !second_pass_forced && b.w.pass_count == 0 && b.main.left + b.main.width < 0.0f) {
                b.force_draws({kAnyDraw, kAnyDraw, is(20, 15), is(20, 0)});
                b.w.frame_no = kFrameMarker;   // a reset for the next pass would wipe it
                second_pass_forced = true;
            }
            if (chased && b.w.scene == 16) throw StopRun{};
        };
        b.play(&PlayerProbe::block_villain_sequence);
        b.on_pause = nullptr;
        parts_ = new std::vector<Stretch>(stretches(b.at));
    }
    static void TearDownTestSuite() {
        delete parts_;
        delete bench_;
    }

    static constexpr std::int16_t kFrameMarker = 6;
    static const std::vector<Stretch>& parts() { return *parts_; }
    // Stretches 0 to 5: phase 1; 6 to 11: phase 2; 12 to 14: the chase; 15: the next cycle.
    static const Stretch& part(std::size_t i) { return parts_->at(i); }

    static ChaseBench* bench_;
    static std::vector<Stretch>* parts_;
};
ChaseBench* VillainFirstCycle::bench_ = nullptr;
std::vector<Stretch>* VillainFirstCycle::parts_ = nullptr;

TEST_F(VillainFirstCycle, PlaysThreePodPassesTwiceThenTheChaseThenStartsOver) {
    std::vector<std::pair<int, int>> order;   // scene, pass count
    for (const Stretch& s : parts()) order.emplace_back(s.front().scene, s.front().pc);
    const std::vector<std::pair<int, int>> expected = {
        {15, 0}, {16, 0}, {15, 1}, {16, 1}, {15, 2}, {16, 2},   // phase 1
        {15, 0}, {16, 0}, {15, 1}, {16, 1}, {15, 2}, {16, 2},   // phase 2
        {30, 0}, {30, 1}, {30, 2},                              // the chase, three passes
        {15, 0}, {16, 0}};                                      // no re-pick, no dispatch
    EXPECT_EQ(order, expected);
}

TEST_F(VillainFirstCycle, PodCrossingsAndTheMainSpriteOutOfView) {
    struct Crossing {
        std::size_t part;
        std::size_t steps;
        float first_left, last_left, width, height;
    };
    const Crossing cases[] = {
        // Phase 1 at the design size: 121 steps each way.
        {0, 121, 8355, 1155, 1185, 1035}, {1, 121, 1245, 8445, 1185, 1035},
        {4, 121, 8355, 1155, 1185, 1035}, {5, 121, 1245, 8445, 1185, 1035},
        // Phase 2: placed from the design width, then enlarged.
        {6, 102, 8355, 2295, 2355, 2055}, {7, 82, 2415, 7275, 2355, 2055},
        {8, 82, 7185, 2325, 2355, 2055}, {9, 82, 2415, 7275, 2355, 2055},
        {10, 82, 7185, 2325, 2355, 2055}, {11, 82, 2415, 7275, 2355, 2055},
        // The next cycle keeps the enlarged pod.
        {15, 82, 7185, 2325, 2355, 2055},
    };
    for (const Crossing& c : cases) {
        SCOPED_TRACE("stretch " + std::to_string(c.part));
        const Stretch& s = part(c.part);
        ASSERT_EQ(s.size(), c.steps);
        EXPECT_EQ(pod_in(s.front()).left, c.first_left);
        EXPECT_EQ(pod_in(s.back()).left, c.last_left);
        for (const Snapshot& at : s) {
            ASSERT_EQ(pod_in(at).width, c.width);
            ASSERT_EQ(pod_in(at).height, c.height);
            ASSERT_EQ(at.find("imgSaver", 0), nullptr) << "main sprite in view at " << at.t;
            ASSERT_EQ(at.find("imgSaver", 9), nullptr);
        }
        for (std::size_t i = 1; i < s.size(); ++i)
            ASSERT_EQ(std::abs(pod_in(s[i]).left - pod_in(s[i - 1]).left), 60.0f);
    }
}

TEST_F(VillainFirstCycle, ChasePassesStartTheSecondSpriteTwoOfItsWidthsOut) {
    ASSERT_GE(parts().size(), 15u);
    EXPECT_EQ(part(12).front().pt, 3);
    for (std::size_t p = 12; p <= 14; ++p) {
        SCOPED_TRACE("chase pass " + std::to_string(p - 11));
        const Stretch& s = part(p);
        const bool leftward = s.front().md < 10;
        if (leftward) { EXPECT_EQ(s.front().cc, "quenna"); }
        // The first pass starts from the design picture, 825 wide; later
        // passes from a pod frame, 2355 wide.
        const float offset = p == 12 ? 1650.0f : 4710.0f;
        EXPECT_EQ(second_in(s.front()).left, leftward ? 9600.0f + offset - 60.0f : -offset + 60.0f);
        EXPECT_EQ(s.front().main().left, leftward ? 9600.0f - 90.0f : 90.0f);
        for (const Snapshot& at : s) {
            ASSERT_EQ(at.find("vornhix_left", 0), nullptr) << "the pod is hidden through the chase";
            ASSERT_NE(at.find("imgSaver", 9), nullptr);
            ASSERT_NE(at.find("imgSaver", 0), nullptr);
        }
        for (std::size_t i = 1; i < s.size(); ++i) {
            ASSERT_EQ(s[i].main().left - s[i - 1].main().left, leftward ? -90.0f : 90.0f);
            ASSERT_EQ(second_in(s[i]).left - second_in(s[i - 1]).left, leftward ? -60.0f : 60.0f);
        }
    }
}

TEST_F(VillainFirstCycle, LeftwardPassOnANarrowWindowEndsOnceTheRunnerIsGone) {
    const Stretch& s = part(12);
    ASSERT_EQ(s.size(), 115u);
    EXPECT_EQ(s.back().main().left, -750.0f);
    EXPECT_EQ(s.back().main().width, 735.0f);
}

TEST_F(VillainFirstCycle, RightwardGrumPassOf111Steps) {
    const Stretch& s = part(13);
    EXPECT_EQ(s.front().cc, "grum");
    ASSERT_EQ(s.size(), 111u);
    EXPECT_EQ(s.back().main().left, 9990.0f);
    EXPECT_EQ(s.back().main().width, 600.0f);
    EXPECT_EQ(second_in(s.back()).left, 1950.0f);
}

TEST_F(VillainFirstCycle, FrameCountersResetOncePerChase) {
    EXPECT_LE(part(12).front().f1, 1);
    EXPECT_LE(part(12).front().f2, 1);
    // The marker left at the end of the first pass survives into the second.
    EXPECT_GE(part(13).front().f1, kFrameMarker);
}

// Decisions for what the chase leaves open, each played from the block's
// start on a wide window (12000 twips), where leftward passes are one step.
TEST(VillainChase, OpenCases) {
    struct Case {
        const char* what;
        std::vector<Draw> chase_draws;                 // pass_target, then the first pass
        std::optional<std::vector<Draw>> next_pass;    // the second pass's draws
        std::optional<std::string> char_before;        // chase_char before the block
        std::vector<std::string> chars;                // chase_char of each pass
        std::size_t first_pass_steps;                  // 0: not checked
        float first_main_left, first_second_left;      // at the first pause of the first pass
    };
    const Case cases[] = {
        {"a target of 0 ends the chase after one pass", {is(6, 0), kAnyDraw, kAnyDraw, is(20, 5)}, {}, {},
         {"quenna"}, 1, 11910, 13590},
        {"a roll of 18 on the very first pass gives the echidna",
         {is(6, 1), kAnyDraw, kAnyDraw, is(20, 15), is(20, 18)}, {}, {}, {"grum"}, 0, 90, -1590},
        {"a roll of 19 keeps the figure of the pass before",
         {is(6, 2), kAnyDraw, kAnyDraw, is(20, 12), is(20, 17)}, std::vector<Draw>{kAnyDraw, kAnyDraw, is(20, 13), is(20, 19)},
         {}, {"fennet_run", "fennet_run"}, 0, 90, -1590},
        {"a roll of 18 keeps a figure set before the block", {is(6, 1), kAnyDraw, kAnyDraw, is(20, 19), is(20, 18)},
         {}, "fennet_walk", {"fennet_walk"}, 0, 90, -1590},
        {"a direction of 10 runs right and draws the figure", {is(6, 1), kAnyDraw, kAnyDraw, is(20, 10), is(20, 16)},
         {}, {}, {"fennet_fast"}, 0, 90, -1590},
        {"a direction of 10 with a walking fox", {is(6, 1), kAnyDraw, kAnyDraw, is(20, 10), is(20, 15)}, {}, {},
         {"fennet_walk"}, 0, 90, -1590},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChaseBench b(800, 600);
        if (c.char_before) b.w.chase_char = *c.char_before;
        bool chase_forced = false, next_forced = false, chased = false;
        std::vector<Snapshot> chase;
        b.record = false;
        b.on_pause = [&] {
            const bool pod_crossed_right = b.w.scene == 16 && b.pod.left + b.pod.width > 12000.0f;
            if (!chase_forced && pod_crossed_right && b.pod.width == 2355.0f && b.w.pass_count == 2) {
                b.force_draws(c.chase_draws);
                chase_forced = true;
            }
            if (b.w.scene == 30) {
                if (chase.size() > 5000) throw StopRun{};   // a chase that never ends
                chased = true;
                chase.push_back(snapshot_of(b.w, 0));
                const bool pass_ends = b.main.left + b.main.width > 10530.0f || b.main.left + b.main.width < 0.0f;
                if (pass_ends && c.next_pass && !next_forced) {
                    b.force_draws(*c.next_pass);
                    next_forced = true;
                }
            }
            if (chased && b.w.scene != 30) {
                EXPECT_EQ(b.w.scene, 15);
                EXPECT_EQ(b.w.pass_count, 0);
                throw StopRun{};
            }
        };
        b.play(&PlayerProbe::block_villain_sequence);
        const auto passes = stretches(chase);
        ASSERT_EQ(passes.size(), c.chars.size());
        for (std::size_t i = 0; i < passes.size(); ++i) EXPECT_EQ(passes[i].front().cc, c.chars[i]);
        if (c.first_pass_steps) { EXPECT_EQ(passes[0].size(), c.first_pass_steps); }
        EXPECT_EQ(passes[0].front().main().left, c.first_main_left);
        EXPECT_EQ(second_in(passes[0].front()).left, c.first_second_left);
        const float step = c.first_main_left == 90 ? 90.0f : -90.0f;
        for (std::size_t i = 1; i < passes[0].size(); ++i)
            ASSERT_EQ(passes[0][i].main().left - passes[0][i - 1].main().left, step);
    }
}

// ---------------------------------------------------------------- heroine

// Draws of the block's first pass that keep the hero well below the heroine,
// so that no catch interrupts the pass.
std::vector<Draw> apart(int main_dir, int second_dir) {
    return {between(7200, 0, 999), between(7200, 5000, 7199), is(20, second_dir), is(20, main_dir)};
}

TEST(HeroineChase, FirstPassLengthByDirectionAndWindow) {
    struct Case {
        const char* what;
        int width_px;
        int main_dir;
        const char* set;   // her picture before the block
        float start_left;  // before the block (used when main_dir is 10)
        std::size_t steps;
        float last_left;
    };
    const Case cases[] = {
        {"rightward, running-right frames", 640, 15, "quenna_dorrin", 0, 110, 9900},
        {"rightward on a wide window", 800, 11, "quenna_dorrin", 0, 110, 9900},
        {"direction 10 runs right from where she stood", 640, 10, "quenna_dorrin", 5000, 54, 9860},
        {"leftward, one step on a wide window", 800, 5, "quenna_left", 0, 1, 11910},
        {"leftward, one step just past 9885 twips", 660, 0, "quenna_left", 0, 1, 9810},
        {"leftward on 9885 twips: on until she is gone", 659, 9, "quenna_left", 0, 119, -825},
        {"leftward on a narrow window: on until she is gone", 640, 5, "quenna_left", 0, 115, -750},
        {"direction 10 from beyond the left edge still runs to the limit", 640, 10, "quenna_dorrin", -900, 120,
         9900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChaseBench b(c.width_px, 480);
        b.show(b.main, c.set, 1);
        b.main.left = c.start_left;
        b.force_draws(apart(c.main_dir, 15));
        const bool leftward = c.main_dir < 10;
        b.on_pause = [&] {
            if (b.main.left + b.main.width > 10530.0f || (leftward && b.main.left + b.main.width < 0.0f))
                throw StopRun{};
            if (b.at.size() > 200) throw StopRun{};
        };
        b.play(&PlayerProbe::block_heroine_chase);
        ASSERT_EQ(b.at.size(), c.steps);
        EXPECT_EQ(b.at.back().main().left, c.last_left);
        EXPECT_EQ(b.at.back().scene, 18);
        for (const Snapshot& s : b.at) ASSERT_EQ(s.find("quenna_catch", 0), nullptr);
    }
}

// Sets up the next step so that after its moves the heroine (690 x 540,
// running right) stands at (3000, 3000) and the hero (795 x 795, running
// right) at (3000 + dx, 3000 + dy); true when that step plays a catch.
bool step_catches(float dx, float dy, bool hidden) {
    ChaseBench b;
    b.force_draws(apart(15, 15));
    bool arranged = false;
    bool caught = false;
    b.on_pause = [&] {
        if (arranged) {
            caught = b.w.scene == 19;
            throw StopRun{};
        }
        if (b.w.scene != 18) return;
        b.w.main_dir = 15;
        b.w.second_dir = 15;
        b.show(b.main, "quenna_dorrin", 1);
        b.show(b.second, "imgSaver", 1);
        b.main.left = 3000 - 90;
        b.main.top = 3000;
        b.second.left = 3000 + dx - 60;
        b.second.top = 3000 + dy;
        b.main.visible = b.second.visible = !hidden;
        arranged = true;
    };
    b.play(&PlayerProbe::block_heroine_chase);
    return caught;
}

TEST(HeroineChase, CatchTestComparesCornersNotRectangles) {
    struct Case {
        const char* what;
        float dx, dy;
        bool hidden;
        bool caught;
    };
    const Case cases[] = {
        {"his Left on her right edge: touching counts", 690, 0, false, true},
        {"700 to her right: apart, yet within his own width", 700, 0, false, true},
        {"exactly his width to her right", 795, 0, false, true},
        {"one twip further", 796, 0, false, false},
        {"her width to her left", -690, 0, false, true},
        {"his width to her left", -795, 0, false, true},
        {"one twip further left", -796, 0, false, false},
        {"his height below her", 0, 795, false, true},
        {"one twip further below", 0, 796, false, false},
        {"above by more than her height, within his", 0, -700, false, true},
        {"above by more than his height", 0, -796, false, false},
        {"visibility plays no part", 100, 100, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(step_catches(c.dx, c.dy, c.hidden), c.caught);
    }
}

TEST(HeroineChase, CatchPlaysFor120PausesAndReCatchesWhileWithinReach) {
    // Both run right at one Top, he 100 twips ahead after the first step: she
    // gains 30 a step and passes him; then he flees left and they part by 150
    // a step. Every step within reach catches; the tenth step's distance, 770,
    // is within reach only while he still shows a running-right frame.
    ChaseBench b;
    b.force_draws(apart(15, 15));
    bool arranged = false;
    b.on_pause = [&] {
        if (!arranged && b.w.scene == 18) {
            b.w.main_dir = 15;
            b.w.second_dir = 15;
            b.show(b.main, "quenna_dorrin", 1);
            b.show(b.second, "imgSaver", 1);
            b.main.left = 2910;
            b.second.left = 3040;
            b.main.top = b.second.top = 3000;
            arranged = true;
            b.at.clear();
        }
        if (b.at.size() > 10 * 121 + 20) throw StopRun{};
    };
    b.play(&PlayerProbe::block_heroine_chase);

    std::vector<Stretch> catches;
    std::vector<Snapshot> steps;   // the step pauses, one per step
    for (const Snapshot& s : b.at) {
        if (s.scene != 19) {
            steps.push_back(s);
            continue;
        }
        if (catches.empty() || catches.back().back().t != s.t - 11) catches.emplace_back();
        catches.back().push_back(s);
    }
    ASSERT_GE(catches.size(), 9u);
    EXPECT_LE(catches.size(), 10u);
    const float hero_lefts[] = {3100, 3160, 3220, 3280, 3340, 3280, 3220, 3160, 3100};
    for (std::size_t k = 0; k < 9; ++k) {
        SCOPED_TRACE("catch " + std::to_string(k + 1));
        const Stretch& c = catches[k];
        ASSERT_EQ(c.size(), 120u);
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Snapshot& at = c[i];
            ASSERT_EQ(at.pc, static_cast<int>(i));
            ASSERT_EQ(at.find("imgSaver", 0), nullptr);
            ASSERT_EQ(at.find("imgSaver", 9), nullptr);
            const Shown& hug = shown(at, "quenna_catch", 0);
            ASSERT_EQ(hug.left, hero_lefts[k]);
            ASSERT_EQ(hug.top, 3000.0f);
        }
        // The step's own pause: both back where they were, the chase scene restarted.
        const Snapshot& after = steps.at(k);
        EXPECT_EQ(after.scene, 18);
        EXPECT_EQ(after.pc, 0);
        EXPECT_LE(after.f1, 1);
        EXPECT_LE(after.f2, 1);
        EXPECT_EQ(second_in(after).left, hero_lefts[k]);
        EXPECT_EQ(after.find("quenna_catch", 0), nullptr);
        EXPECT_NE(after.find("imgSaver", 0), nullptr);
    }
    // Beyond reach the steps go on without a catch, one pause each.
    EXPECT_GE(steps.size(), catches.size() + 10);
}

// ---------------------------------------------------------------- little ones

bool shows_second_frame(const Snapshot& s) {
    const std::string& p = s.main().picture;
    return p == "little_grum(2)" || p == "little_zel(2)";
}

TEST(LittleHops, ThirtyOneHopsWithOneFigureThenAFreshFigureEveryHop) {
    ChaseBench b;
    int hops = 0;
    b.on_pause = [&] {
        if (shows_second_frame(b.at.back()) && ++hops > 31 + 60) throw StopRun{};
    };
    b.play(&PlayerProbe::block_little_hops);

    std::vector<std::size_t> hop_at;   // pauses after which the figure hops
    for (std::size_t i = 0; i + 1 < b.at.size(); ++i) {
        const Snapshot& s = b.at[i];
        const Snapshot& next = b.at[i + 1];
        ASSERT_EQ(s.scene, 22);
        ASSERT_GE(s.main().left, 0.0f);
        ASSERT_LT(s.main().left, 9600.0f);
        ASSERT_GE(s.main().top, 0.0f);
        ASSERT_LT(s.main().top, 7200.0f);
        ASSERT_EQ(s.main().picture.rfind(s.lp < 10 ? "little_grum(" : "little_zel(", 0), 0u) << s.t;
        if (shows_second_frame(s)) {
            hop_at.push_back(i);
            EXPECT_TRUE(next.main().left != s.main().left || next.main().top != s.main().top);
        } else {
            ASSERT_EQ(next.main().left, s.main().left) << "no hop while the first frame shows";
            ASSERT_EQ(next.main().top, s.main().top);
        }
        // Each pause of a frame wait is the hop pause, 0.3 s and a little.
        if (i > 0) { ASSERT_EQ(s.t - b.at[i - 1].t, 301); }
    }
    ASSERT_GE(hop_at.size(), 31u + 60u);
    std::set<int> later_figures;
    for (std::size_t h = 0; h < hop_at.size(); ++h) {
        const Snapshot& s = b.at[hop_at[h]];
        if (h < 31) {
            ASSERT_EQ(s.pc, static_cast<int>(h));
            ASSERT_EQ(s.lp, b.at[hop_at[0]].lp) << "one figure through the first cycle";
        } else {
            ASSERT_EQ(s.pc, 31) << "the count holds once the first cycle is over";
            later_figures.insert(s.lp < 10 ? 0 : 1);
        }
    }
    EXPECT_EQ(later_figures.size(), 2u) << "both figures turn up once every hop draws afresh";
}

TEST(LittleHops, FrameWaitEndsOnEitherSecondFrameByIdentity) {
    struct Case {
        const char* set;
        int index;
        int little_pick;
        bool hops;
    };
    const Case cases[] = {
        {"little_grum", 2, 3, true},   {"little_zel", 2, 15, true},
        {"little_grum", 2, 15, true},  {"little_zel", 2, 3, true},
        {"little_grum", 1, 3, false},  {"little_zel", 1, 15, false},
        {"little_grum", 0, 3, false},  {"little_zel", 0, 15, false},   // same pixels as element 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + "(" + std::to_string(c.index) + "), little_pick " +
                     std::to_string(c.little_pick));
        ChaseBench b;
        b.on_pause = [&] {
            if (b.at.size() == 1) {
                // What the tick left is replaced just before the test looks at it.
                b.show(b.main, c.set, c.index);
                b.w.little_pick = static_cast<std::int16_t>(c.little_pick);
            } else {
                throw StopRun{};
            }
        };
        b.play(&PlayerProbe::block_little_hops);
        ASSERT_EQ(b.at.size(), 2u);
        EXPECT_EQ(b.at[1].pc, c.hops ? 1 : 0);
        const bool moved = b.at[1].main().left != b.at[0].main().left || b.at[1].main().top != b.at[0].main().top;
        EXPECT_EQ(moved, c.hops);
    }
}

// ---------------------------------------------------------------- whole runs

// The saver with choices 7, 8 and 10 reaches its block after the introduction
// and never leaves it.
TEST(ChasesWholeRun, EachChoicePlaysItsBlockForGood) {
    struct Case {
        const char* settings;
        std::set<int> scenes;
        int first_scene;
    };
    const Case cases[] = {{"7", {15, 16, 30}, 15}, {"8", {18, 19}, 18}, {"10", {22}, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("choice ") + c.settings);
        SimRunOptions options;
        options.settings = c.settings;
        options.seconds = 150;
        SimRun run(options);
        ASSERT_TRUE(run.time_up);
        std::size_t i = 0;
        while (i < run.snapshots.size() && run.snapshots[i].scene != c.first_scene) ++i;
        ASSERT_LT(i, run.snapshots.size()) << "the block never started";
        const std::size_t start = i;
        for (; i < run.snapshots.size(); ++i) ASSERT_TRUE(c.scenes.count(run.snapshots[i].scene)) << i;
        const auto& s = run.snapshots;
        if (c.first_scene == 15) {
            // The pod's first crossing at its design size.
            std::size_t n = 0;
            while (s[start + n].scene == 15) ++n;
            EXPECT_EQ(n, 121u);
            EXPECT_EQ(pod_in(s[start]).width, 1185.0f);
        }
        if (c.first_scene == 22) { EXPECT_EQ(s.back().pc, 31); }
        if (c.first_scene == 18) {
            for (std::size_t k = start; k < s.size(); ++k) {
                ASSERT_NE(s[k].find("imgSaver", 9) != nullptr, s[k].find("quenna_catch", 0) != nullptr)
                    << "the hero or the hug, never both";
            }
        }
    }
}

}  // namespace
}  // namespace zelvo

// The introduction on the simulated platform: the row of four in lanes with
// the logo and caption, the title card pushed by the hero, the two banner
// planes and the closing re-pick. Positions are in twips; a 640 x 480 screen
// is 9600 x 7200 twips.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/player.h"
#include "engine/startup.h"
#include "tests/support/player_probe.h"
#include "tests/support/sim_run.h"
#include "tools/trace/trace_format.h"

namespace zelvo {
namespace {

constexpr int kLaneSteps = 163;
constexpr int kTitleCardSteps = 166;
constexpr int kRightwardPlaneSteps = 83;

// One played introduction: a snapshot and a trace line per pause, and what
// the player and the random generator hold afterwards.
struct PlayedIntro {
    std::vector<Snapshot> at;
    std::vector<std::string> lines;
    int seq_after = 0;
    float next_random = 0;
};

struct IntroOptions {
    int width_px = 640;
    int height_px = 480;
    bool random_mode = false;
};

SimConfig config_for(int width_px, int height_px) {
    SimConfig config;
    config.screen_width_px = width_px;
    config.screen_height_px = height_px;
    return config;
}

// Plays the introduction alone, as the player does right after its start-up,
// so that exactly its own pauses are recorded.
PlayedIntro play_intro(IntroOptions o = {}) {
    SimPlatform platform(config_for(o.width_px, o.height_px));
    SaverWindow window(platform);
    platform.attach(window);
    startup::prepare_saver(window, platform);
    platform.seed_random_from_clock();

    PlayedIntro out;
    window.pause_observer = [&] {
        out.at.push_back(snapshot_of(window, platform.elapsed_ms()));
        append_trace_line(out.lines.emplace_back(), platform.elapsed_ms(), window);
    };
    SequencePlayer player(window);
    PlayerProbe probe(player);
    probe.rnd_mode() = o.random_mode;
    probe.seq() = 0;
    probe.play_introduction();
    window.pause_observer = nullptr;
    out.seq_after = probe.seq();
    out.next_random = platform.next_random();
    return out;
}

// The random numbers a run draws after its seeding, in order.
std::vector<float> draws_after_seeding(int count) {
    SimPlatform reference(config_for(640, 480));
    reference.seed_random_from_clock();
    std::vector<float> r;
    for (int i = 0; i < count; ++i) r.push_back(reference.next_random());
    return r;
}

float int_part(float x) { return std::trunc(x); }

int count_scene(const PlayedIntro& intro, int scene) {
    int n = 0;
    for (const auto& s : intro.at) n += s.scene == scene;
    return n;
}

// Index of the first pause of each scene.
int first_of_scene(const PlayedIntro& intro, int scene) {
    for (std::size_t i = 0; i < intro.at.size(); ++i)
        if (intro.at[i].scene == scene) return static_cast<int>(i);
    return -1;
}

void expect_at(const Shown* s, float left, float top, const char* what) {
    ASSERT_NE(s, nullptr) << what << " not on show";
    EXPECT_FLOAT_EQ(s->left, left) << what;
    EXPECT_FLOAT_EQ(s->top, top) << what;
}

// ---- The row of four ---------------------------------------------------------

TEST(IntroductionRowOfFour, FirstStepLinesTheFourUpBehindEachOther) {
    const PlayedIntro intro = play_intro();
    const Snapshot& first = intro.at.at(0);
    EXPECT_EQ(first.scene, 13);
    // The hero is still 825 wide when the lane begins, so the pod starts 30 further right.
    expect_at(first.find("Vornhix_1", 0), 3240, 1260, "pod");
    expect_at(first.find("imgSaver", 0), 60, 2520, "hero");
    expect_at(first.find("fennet_fly", 0), -975, 1260, "fox");
    expect_at(first.find("grumbolt_walk", 0), -1575, 2760, "echidna");
    EXPECT_EQ(first.find("trademark_logo"), nullptr);
    EXPECT_EQ(first.find("Credits_1"), nullptr);

    // Later lanes start with the 795-wide hero frames, one pod height lower.
    const Snapshot& second_lane = intro.at.at(kLaneSteps);
    expect_at(second_lane.find("Vornhix_1", 0), 3210, 1260 + 2055, "pod, lane 2");
    expect_at(second_lane.find("imgSaver", 0), 60, 2520 + 2055, "hero, lane 2");
    expect_at(second_lane.find("fennet_fly", 0), -975, 1260 + 2055, "fox, lane 2");
    expect_at(second_lane.find("grumbolt_walk", 0), -1575, 2760 + 2055, "echidna, lane 2");

    // Each lane ends at the first step past the right limit.
    EXPECT_FLOAT_EQ(intro.at.at(kLaneSteps - 1).main().left, 9780);
    EXPECT_FLOAT_EQ(intro.at.at(kLaneSteps - 1).find("Vornhix_1", 0)->left, 12960);
    EXPECT_FLOAT_EQ(intro.at.at(2 * kLaneSteps - 1).find("Vornhix_1", 0)->left, 12930);
}

struct LaneCase {
    int height_px;
    int lanes;
};

TEST(IntroductionRowOfFour, LanesGoDownUntilTheNextWouldLeaveTheWindow) {
    // 357 px is 5355 twips, less than the 5370 that a second lane needs; 358 px is exactly 5370.
    const LaneCase cases[] = {{480, 2}, {600, 3}, {768, 4}, {357, 1}, {358, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("height " + std::to_string(c.height_px) + " px");
        const PlayedIntro intro = play_intro({.height_px = c.height_px});
        ASSERT_EQ(count_scene(intro, 13), c.lanes * kLaneSteps);
        ASSERT_EQ(first_of_scene(intro, 2), c.lanes * kLaneSteps);
        for (int lane = 0; lane < c.lanes; ++lane) {
            const Snapshot& start = intro.at.at(lane * kLaneSteps);
            const Snapshot& end = intro.at.at(lane * kLaneSteps + kLaneSteps - 1);
            EXPECT_FLOAT_EQ(start.main().left, 60) << "lane " << lane;
            EXPECT_FLOAT_EQ(end.main().left, 9780) << "lane " << lane;
            EXPECT_FLOAT_EQ(start.find("Vornhix_1", 0)->top, 1260.0f + 2055.0f * lane);
            EXPECT_FLOAT_EQ(end.find("grumbolt_walk", 0)->top, 2760.0f + 2055.0f * lane);
        }
        // The three companions and the credits are gone once the row has passed.
        const Snapshot& card = intro.at.at(c.lanes * kLaneSteps);
        for (const char* name : {"Vornhix_1", "fennet_fly", "grumbolt_walk"})
            EXPECT_EQ(card.find(name, 0), nullptr) << name;
        EXPECT_EQ(card.find("trademark_logo"), nullptr);
        EXPECT_EQ(card.find("Credits_1"), nullptr);
    }
}

struct CreditsCase {
    int width_px;
    int after_step;   // the step of the first lane after which they show; 0: never
};

TEST(IntroductionRowOfFour, LogoAndCaptionAppearOnceTheHeroPassesTheMiddle) {
    // They are placed after the pause, so a step's snapshot shows them from the
    // next step on. 1303 px: half the screen is 9772.5, passed only by the
    // lane's last step, so they show from the second lane on.
    const CreditsCase cases[] = {{640, 81}, {1303, 163}, {1304, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width_px) + " px");
        const PlayedIntro intro = play_intro({.width_px = c.width_px});
        const float half_width = 15.0f * static_cast<float>(c.width_px) / 2.0f;
        const int row_steps = count_scene(intro, 13);
        for (int i = 0; i < row_steps; ++i) {
            const Snapshot& s = intro.at[static_cast<std::size_t>(i)];
            const int step_in_lane = i % kLaneSteps + 1;
            const bool expected =
                c.after_step != 0 && (i >= kLaneSteps || step_in_lane > c.after_step);
            const Shown* logo = s.find("trademark_logo");
            const Shown* caption = s.find("Credits_1");
            ASSERT_EQ(logo != nullptr, expected) << "pause " << i;
            ASSERT_EQ(caption != nullptr, expected) << "pause " << i;
            if (!expected) continue;
            EXPECT_FLOAT_EQ(logo->left, half_width);
            EXPECT_FLOAT_EQ(logo->top, 3600);
            EXPECT_FLOAT_EQ(caption->left, 0);
            EXPECT_FLOAT_EQ(caption->top + caption->height, logo->top);
        }
        if (c.after_step == 81) {
            EXPECT_FLOAT_EQ(intro.at.at(80).main().left, 4860);
            EXPECT_FLOAT_EQ(intro.at.at(81).find("trademark_logo")->left, 4800);
        }
    }
}

// ---- The title card ----------------------------------------------------------

TEST(IntroductionTitleCard, HeroPushesTheCardAlongTheTopToTheRightLimit) {
    const PlayedIntro intro = play_intro();
    const int first = first_of_scene(intro, 2);
    ASSERT_EQ(count_scene(intro, 2), kTitleCardSteps);
    const auto at = [&](int step) -> const Snapshot& { return intro.at.at(static_cast<std::size_t>(first + step)); };

    // The card starts one 795-wide hero from the left: the last row frame is still on show.
    expect_at(at(0).find("Image1"), 855, 0, "card");
    expect_at(at(0).find("imgSaver", 0), 60, 4080 - 795, "hero");
    expect_at(at(kTitleCardSteps - 1).find("Image1"), 10755, 0, "card at the end");
    EXPECT_FLOAT_EQ(at(kTitleCardSteps - 1).main().left, 9960);

    int pushing = 0;
    for (int step = 0; step < kTitleCardSteps; ++step) {
        const Shown& hero = at(step).main();
        const Shown* card = at(step).find("Image1");
        ASSERT_NE(card, nullptr) << "step " << step;
        if (hero.width != 600) continue;   // before the first tick of the pushing frames
        ++pushing;
        EXPECT_FLOAT_EQ(card->left - (hero.left + hero.width), 195) << "step " << step;
    }
    EXPECT_GT(pushing, kTitleCardSteps - 10);
    EXPECT_EQ(at(kTitleCardSteps).find("Image1"), nullptr);
}

// ---- The banner planes -------------------------------------------------------

struct LeftwardCase {
    int width_px;
    int steps;
    float last_left;
};

TEST(IntroductionBannerPlanes, RightwardThenLeftwardAtRandomHeights) {
    const LeftwardCase cases[] = {{640, 1, 3945}, {800, 14, 5565}, {1024, 70, 5565}};
    const std::vector<float> r = draws_after_seeding(2);
    for (const auto& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width_px) + " px");
        const PlayedIntro intro = play_intro({.width_px = c.width_px});
        const int right = first_of_scene(intro, 41);
        const int left = first_of_scene(intro, 42);
        ASSERT_EQ(left - right, kRightwardPlaneSteps);
        ASSERT_EQ(static_cast<int>(intro.at.size()) - left, c.steps);

        // The rightward plane stops at the same place whatever the window's width.
        const float right_top = int_part(7200.0f * r[0]);
        for (int i = right; i < left; ++i) {
            EXPECT_FLOAT_EQ(intro.at.at(static_cast<std::size_t>(i)).main().left, 60.0f * static_cast<float>(i - right + 1));
            EXPECT_FLOAT_EQ(intro.at.at(static_cast<std::size_t>(i)).main().top, right_top);
        }
        EXPECT_FLOAT_EQ(intro.at.at(static_cast<std::size_t>(left - 1)).main().left, 4980);

        // The leftward plane starts with its right edge on the window's edge.
        const float start = 15.0f * static_cast<float>(c.width_px) - 5595.0f;
        EXPECT_FLOAT_EQ(intro.at.at(static_cast<std::size_t>(left)).main().left, start - 60);
        EXPECT_FLOAT_EQ(intro.at.back().main().left, c.last_left);
        EXPECT_FLOAT_EQ(intro.at.back().main().top, int_part(7200.0f * r[1]));
        EXPECT_EQ(intro.at.back().show.size(), 1u) << "only the plane is on show";
    }
}

// ---- The whole introduction ------------------------------------------------

TEST(Introduction, EndsWithTheOneRePickOfTheRandomMode) {
    // Two Tops, then one re-pick: a second re-pick would consume a fourth draw.
    const std::vector<float> r = draws_after_seeding(4);
    const PlayedIntro random = play_intro({.random_mode = true});
    EXPECT_EQ(random.seq_after, static_cast<int>(6.0f * r[2]));
    EXPECT_FLOAT_EQ(random.next_random, r[3]);

    const PlayedIntro fixed = play_intro();
    EXPECT_EQ(fixed.seq_after, 0);
    EXPECT_FLOAT_EQ(fixed.next_random, r[2]);
    EXPECT_EQ(fixed.lines.back(), random.lines.back());
}

// Every line of the introduction, as the saver plays it from its start.
std::vector<std::string> intro_lines_of_run(const std::optional<std::string>& settings,
                                            std::size_t count) {
    std::vector<std::string> lines;
    SimRun run({.settings = settings,
                .seconds = 30,
                .events = {},
                .record = false,
                .on_pause = [&](const SaverWindow& w, std::int64_t t) {
                    append_trace_line(lines.emplace_back(), t, w);
                    if (lines.size() == count) throw StopRun{};
                }});
    EXPECT_FALSE(run.ended) << "settings " << settings.value_or("(no file)");
    return lines;
}

TEST(Introduction, EveryChoiceSeesTheSameIntroduction) {
    const PlayedIntro reference = play_intro();
    ASSERT_EQ(reference.lines.size(), 2u * kLaneSteps + kTitleCardSteps + kRightwardPlaneSteps + 1);
    // No file, and values that name no block, play like "All" and still open with it.
    const std::optional<std::string> choices[] = {"1", "2", "3", "4",  "5", "6",
                                                  "7", "8", "10", " 0", "abc", std::nullopt};
    for (const auto& settings : choices) {
        SCOPED_TRACE("settings " + settings.value_or("(no file)"));
        const auto lines = intro_lines_of_run(settings, reference.lines.size());
        ASSERT_EQ(lines.size(), reference.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], reference.lines[i]) << "pause " << i;
    }

    // Random mode draws its first value before the introduction, so the
    // planes fly at other heights; everything else is the same.
    const auto random = intro_lines_of_run("9", reference.lines.size());
    ASSERT_EQ(random.size(), reference.lines.size());
    const std::size_t planes = static_cast<std::size_t>(first_of_scene(reference, 41));
    for (std::size_t i = 0; i < planes; ++i) ASSERT_EQ(random[i], reference.lines[i]) << "pause " << i;
}

}  // namespace
}  // namespace zelvo

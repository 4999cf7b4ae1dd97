// Start-up and the input rule: which argument strings start what, the centred
// main sprite, the single instance, and the fourth event of a kind.
#include <gtest/gtest.h>

#include "engine/saver_window.h"
#include "engine/startup.h"
#include "tests/support/sim_run.h"

namespace zelvo {
namespace {

// Only the exact strings "/c" and "/s" select a mode; case, blanks on either side, suffixes, two
// switches together and "/p" all give None.
TEST(Startup, OnlyTheExactSwitchesStartAnything) {
    struct Case {
        const char* arguments;
        startup::Mode mode;
    };
    const Case cases[] = {
        {"/c", startup::Mode::Configure}, {"/s", startup::Mode::Saver},
        {"", startup::Mode::None},        {"/S", startup::Mode::None},
        {"/C", startup::Mode::None},      {"/s ", startup::Mode::None},
        {" /s", startup::Mode::None},     {"/c:1", startup::Mode::None},
        {"/sx", startup::Mode::None},     {"/c /s", startup::Mode::None},
        {"/p 1234", startup::Mode::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(startup::mode_for(c.arguments), c.mode) << '"' << c.arguments << '"';

        // A fresh rig per case with a one-second virtual run, so a saver start ends by RunTimeUp
        // instead of playing on.
        SimRig rig(640, 480, "5", 1'000'000);
        SimPlatform& platform = *rig.platform;
        bool time_up = false;
        try {
            // Every start that returns, including None, returns 0.
            EXPECT_EQ(startup::run(c.arguments, platform), 0);
        } catch (const RunTimeUp&) {
            time_up = true;   // only a saver plays until the time is up
        }
        // Time running out proves the player ran and options_shown proves the configuration dialog
        // opened; a None start must do neither.
        EXPECT_EQ(time_up, c.mode == startup::Mode::Saver) << c.arguments;
        EXPECT_EQ(platform.options_shown(), c.mode == startup::Mode::Configure) << c.arguments;
    }
}

// The first element, the program name, is dropped and the rest joined with one blank; a blank
// inside an argument is kept, so {"/s "} gives "/s ", which mode_for rejects, and a count of 1
// gives "".
TEST(Startup, ArgumentsAreJoinedWithSingleBlanks) {
    const char* one[] = {"Zelvo3", "/s"};
    const char* blank[] = {"Zelvo3", "/s "};
    const char* two[] = {"Zelvo3", "/c", "1"};
    EXPECT_EQ(startup::join_arguments(2, one), "/s");
    EXPECT_EQ(startup::join_arguments(2, blank), "/s ");
    EXPECT_EQ(startup::join_arguments(3, two), "/c 1");
    EXPECT_EQ(startup::join_arguments(1, one), "");
}

TEST(Startup, TheSaverCentresTheMainSpriteBeforeTheFirstPause) {
    // Main puts the sprite in the middle of a 9600 x 7200 twip screen, half
    // twips kept.
    SimRig rig;
    startup::prepare_saver(*rig.window, *rig.platform);
    // Exact float comparison works here because halves are represented exactly.
    EXPECT_EQ(rig.window->main_sprite().top, 3202.5f);
    EXPECT_EQ(rig.window->main_sprite().left, 4387.5f);
    // No display slot is visible yet, so start-up positions only the main sprite.
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(rig.window->display_slots(i).visible);
}

TEST(Startup, ASecondSaverEndsAtOnce) {
    SimRig rig;
    rig.platform->set_another_instance(true);
    EXPECT_EQ(startup::run("/s", *rig.platform), 0);
    // The virtual clock still at its configured start shows that no time passed, so the player
    // never began.
    EXPECT_EQ(rig.platform->now_us(), SimConfig{}.start_us);   // no player ran
}

SimEvent at(std::int64_t ms, SimEventKind kind) { return {ms, kind}; }

TEST(InputRule, TheFourthEventOfAKindEndsTheSaver) {
    using K = SimEventKind;
    struct Case {
        const char* what;
        std::vector<SimEvent> events;
        std::optional<EndCause> ends_by;
        std::int64_t at_ms;
    };
    // The counts are kept per kind with no time window: nine mixed events end nothing, a fourth
    // key an hour after the third still ends the run, and moves, keys and focus changes between
    // clicks do not reset the click count.
    const Case cases[] = {
        {"three of each only count",
         {at(100, K::Key), at(110, K::Key), at(120, K::Key), at(130, K::Click), at(140, K::Click),
          at(150, K::Click), at(160, K::Move), at(170, K::Move), at(180, K::Move)},
         std::nullopt, 0},
        {"four moves", {at(100, K::Move), at(200, K::Move), at(300, K::Move), at(400, K::Move)},
         EndCause::Move, 400},
        {"four keys, the last an hour later",
         {at(100, K::Key), at(200, K::Key), at(300, K::Key), at(3'600'300, K::Key)}, EndCause::Key,
         3'600'300},
        {"four clicks among other events",
         {at(10, K::Click), at(20, K::Move), at(30, K::Click), at(40, K::Key), at(50, K::Click),
          at(60, K::LostFocus), at(70, K::GotFocus), at(80, K::Click)},
         EndCause::Click, 80},
    };
    for (const auto& c : cases) {
        // 3700 seconds reaches the event at 3,600,300 ms before the run times out; record is off
        // because no snapshot is checked.
        SimRun run({.seconds = 3700, .events = c.events, .record = false});
        ASSERT_EQ(run.ended.has_value(), c.ends_by.has_value()) << c.what;
        if (!c.ends_by) continue;
        EXPECT_EQ(run.ended->cause, *c.ends_by) << c.what;
        EXPECT_EQ(run.ended->status, 0) << c.what;
        // The run ends at the very millisecond of the fourth event, with no further virtual time
        // spent.
        EXPECT_EQ(run.platform->elapsed_ms(), c.at_ms) << c.what;
    }
}

}  // namespace
}  // namespace zelvo

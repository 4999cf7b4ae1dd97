// The frame animator: which frames each scene code shows, tick by tick.
#include <gtest/gtest.h>

#include "engine/saver_window.h"
#include "tests/support/sim_run.h"

namespace zelvo {
namespace {

// Values written into the window before a tick. Brace setups fill the fields in declaration order,
// so {13, 8, 2} sets scene 13, frame_no 8 and frame_no2 2, and {18, 0, 0, 10, 0} sets main_dir 10;
// any field left out stays 0, or empty for chase_char.
struct TickSetup {
    int scene;
    int frame_no = 0;
    int frame_no2 = 0;
    int main_dir = 0;
    int second_dir = 0;
    int little_pick = 0;
    std::string chase_char = "";
};

// One scripted run: the length of expected sets how many ticks are played, and what names the case
// in failure output.
struct SequenceCase {
    const char* what;
    TickSetup setup;
    const char* holder;   // whose pictures are followed: "main", "second" or an element 0
    std::vector<std::string> expected;   // the picture after each tick
};

// rig is declared before w, so it is built first and w can bind to the window it owns; every test
// of this fixture shares that one window across its steps.
class Animator : public ::testing::Test {
protected:
    SimRig rig;
    SaverWindow& w = *rig.window;

};

// Every field is written, defaults included, so a case starts from exactly its setup and not from
// what the rig left. Each int is narrowed to the window's 16-bit counters.
void apply(SaverWindow& w, const TickSetup& s) {
    w.scene = static_cast<std::int16_t>(s.scene);
    w.frame_no = static_cast<std::int16_t>(s.frame_no);
    w.frame_no2 = static_cast<std::int16_t>(s.frame_no2);
    w.main_dir = static_cast<std::int16_t>(s.main_dir);
    w.second_dir = static_cast<std::int16_t>(s.second_dir);
    w.little_pick = static_cast<std::int16_t>(s.little_pick);
    w.chase_char = s.chase_char;
}

// Any name other than "main" or "second" is taken as a holder set, and its element 0 is followed.
Holder& followed_holder(SaverWindow& w, const std::string& name) {
    if (name == "main") return w.main_sprite();
    if (name == "second") return w.second_sprite();
    return w.holders().set(name)(0);
}

// The expected lists encode the counter rules by example: the idle scene at frame_no 7 shows frame
// 1 next, while at 2 it shows 3; the blow scene at 6 counts down to 0 and then shows 5 again; the
// yawn at 16 shows 17 and then 1.
TEST_F(Animator, ScenesShowTheirCyclesFromWhereTheCountersStand) {
    const SequenceCase cases[] = {
        {"top run from 0", {1}, "main",
         {"imgSaver(1)", "imgSaver(2)", "imgSaver(3)", "imgSaver(4)", "imgSaver(5)", "imgSaver(6)",
          "imgSaver(7)", "imgSaver(8)", "imgSaver(1)"}},
        {"idle entered at 7 starts over", {3, 7}, "main", {"Image3(1)", "Image3(2)"}},
        {"idle entered at 2 goes on", {3, 2}, "main", {"Image3(3)", "Image3(4)", "Image3(1)"}},
        {"pop from 1 holds frame 3", {9, 1}, "main", {"Image6(2)", "Image6(3)", "Image6(3)", "Image6(3)"}},
        {"pop from 10 shows 3 at once", {9, 10}, "main", {"Image6(3)", "Image6(3)"}},
        {"blown backwards", {6, 6}, "main",
         {"Zelvo_blow(5)", "Zelvo_blow(4)", "Zelvo_blow(3)", "Zelvo_blow(2)", "Zelvo_blow(1)",
          "Zelvo_blow(0)", "Zelvo_blow(5)"}},
        {"yawn wraps after 17", {14, 16}, "main", {"fennet_wait(17)", "fennet_wait(1)"}},
        {"row of four: hero", {13, 8, 2}, "main", {"imgSaver(1)", "imgSaver(2)"}},
        {"row of four: echidna", {13, 8, 2}, "grumbolt_walk", {"grumbolt_walk(1)", "grumbolt_walk(2)"}},
        {"row of four: fox", {13, 8, 2}, "fennet_fly", {"fennet_fly(1)", "fennet_fly(2)", "fennet_fly(1)"}},
        {"row of four: pod", {13, 0, 0}, "Vornhix_1", {"Vornhix_1(1)", "Vornhix_1(2)", "Vornhix_1(1)"}},
        {"pod leftward", {15, 5}, "vornhix_left", {"vornhix_left(6)", "vornhix_left(1)"}},
        {"pod rightward", {16, 0}, "vornhix_left", {"Vornhix_1(1)", "Vornhix_1(2)", "Vornhix_1(1)"}},
        {"chase, heroine right", {18, 0, 0, 10, 0}, "main", {"quenna_dorrin(1)", "quenna_dorrin(2)", "quenna_dorrin(3)", "quenna_dorrin(1)"}},
        {"chase, heroine left", {18, 0, 0, 9, 0}, "main", {"quenna_left(1)"}},
        {"chase, hero right at 10", {18, 0, 0, 0, 10}, "second", {"imgSaver(1)", "imgSaver(2)"}},
        {"chase, hero right at 20", {18, 0, 7, 0, 20}, "second", {"imgSaver(8)", "imgSaver(1)"}},
        {"chase, hero left at 9", {18, 0, 0, 0, 9}, "second", {"zelvo_left(1)"}},
        {"chase, hero left at 0", {18, 0, 0, 0, 0}, "second", {"zelvo_left(1)"}},
        {"catch", {19, 0}, "quenna_catch", {"quenna_catch(1)", "quenna_catch(2)", "quenna_catch(1)"}},
        {"island run", {20, 0}, "main", {"grumbolt_run(1)"}},
        {"island walk", {21, 8}, "main", {"grumbolt_walk(1)"}},
        {"little echidna at 9", {22, 0, 0, 0, 0, 9}, "main", {"little_grum(1)", "little_grum(2)", "little_grum(1)"}},
        {"little hero at 10", {22, 0, 0, 0, 0, 10}, "main", {"little_zel(1)", "little_zel(2)"}},
        {"villain chase, pod right", {30, 0, 0, 11, 0, 0, "grum"}, "second", {"Vornhix_1(1)", "Vornhix_1(2)", "Vornhix_1(1)"}},
        {"villain chase, pod left", {30, 0, 0, 9, 0, 0, "grum"}, "second", {"vornhix_left(1)", "vornhix_left(2)"}},
        {"villain chase, fox walks 1 to 7", {30, 6, 0, 11, 0, 0, "fennet_walk"}, "main", {"fennet_walk(7)", "fennet_walk(1)"}},
        {"villain chase, fox dashes", {30, 0, 0, 11, 0, 0, "fennet_fast"}, "main", {"fennet_run_fast", "fennet_run_fast"}},
        {"villain chase, fox runs", {30, 0, 0, 11, 0, 0, "fennet_run"}, "main", {"fennet_run(1)", "fennet_run(2)", "fennet_run(3)", "fennet_run(1)"}},
        {"villain chase, heroine", {30, 0, 0, 11, 0, 0, "quenna"}, "main", {"quenna_left(1)"}},
        {"villain chase, echidna", {30, 0, 0, 11, 0, 0, "grum"}, "main", {"grumbolt_walk(1)"}},
        {"banner right", {41, 0}, "main", {"Image10(1)", "Image10(2)", "Image10(3)", "Image10(4)", "Image10(1)"}},
        {"banner left", {42, 3}, "main", {"Image11(4)", "Image11(1)"}},
        {"somersault", {7, 10}, "main", {"zelvo_turn(11)", "zelvo_turn(1)"}},
        {"sweep ball", {11, 0}, "main", {"Image7(1)"}},
        {"sweep dash", {12, 4}, "main", {"Image9(1)"}},
        {"gold run", {4, 0}, "main", {"Zelvo_gold(1)"}},
        {"blown right", {5, 6}, "main", {"Zelvo_blow(1)"}},
        {"title card", {2, 3}, "main", {"Image2(1)"}},
    };
    for (const auto& c : cases) {
        SimRig fresh;   // a window of its own, so the cases don't see each other
        SaverWindow& win = *fresh.window;
        apply(win, c.setup);
        Holder& followed = followed_holder(win, c.holder);
        std::vector<std::string> seen;
        // One tick per expected entry. The picture is read after each tick, so the first entry is
        // the tick's own choice, never the starting picture.
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            win.on_tick();
            // owner is compared as text, such as "imgSaver(1)", so a case fails on the set name or
            // on the element number.
            seen.push_back(followed.picture()->owner);
        }
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

// The fixture's window is reused across scenes, so both counters are reset on every pass. The
// picture is compared by pointer: the tick must leave the very same picture in place, not just one
// with the same label.
TEST_F(Animator, ScenesWithoutARowOnlyCount) {
    for (int scene : {0, 8, 10, 17, 40, 99}) {
        w.scene = static_cast<std::int16_t>(scene);
        w.frame_no = 5;
        w.frame_no2 = 7;
        const auto before = w.main_sprite().picture();
        w.on_tick();
        EXPECT_EQ(w.main_sprite().picture(), before) << scene;
        EXPECT_EQ(w.frame_no, 6) << scene;
        EXPECT_EQ(w.frame_no2, 8) << scene;
    }
}

// frame_no2 starts one below the limit, so it reaches 32767 on the first tick and returns to 0 on
// the second. Neither counter goes negative as a plain 16-bit overflow would.
TEST_F(Animator, CountersStartAgainFromZeroPastTheirLimit) {
    w.scene = 0;
    w.frame_no = 32767;
    w.frame_no2 = 32766;
    w.on_tick();
    EXPECT_EQ(w.frame_no, 0);
    EXPECT_EQ(w.frame_no2, 32767);
    w.on_tick();
    EXPECT_EQ(w.frame_no2, 0);
}

// All steps tick one window in turn, so each step starts from the state the one before it left:
// counters, chase_char and pictures.
TEST_F(Animator, VillainChaseDetails) {
    // main_dir 10 leaves the pod's picture alone and frame_no2 unwrapped.
    w.scene = 30;
    w.main_dir = 10;
    w.chase_char = "grum";
    w.frame_no2 = 40;
    // Pointer identity shows that main_dir 10 set no picture on the second sprite.
    const auto pod = w.second_sprite().picture();
    w.on_tick();
    EXPECT_EQ(w.second_sprite().picture(), pod);
    EXPECT_EQ(w.frame_no2, 41);
    EXPECT_EQ(w.main_sprite().picture()->owner, "grumbolt_walk(1)");

    // The dashing fox leaves frame_no unwrapped; turning to the echidna wraps it.
    w.chase_char = "fennet_fast";
    // With fennet_fast, 20 only advances to 21. The next tick with "grum" brings it to 1.
    w.frame_no = 20;
    w.on_tick();
    EXPECT_EQ(w.frame_no, 21);
    EXPECT_EQ(w.main_sprite().picture()->owner, "fennet_run_fast");
    w.chase_char = "grum";
    w.on_tick();
    EXPECT_EQ(w.frame_no, 1);
    EXPECT_EQ(w.main_sprite().picture()->owner, "grumbolt_walk(1)");

    // No character name: the main sprite keeps its picture.
    w.chase_char.clear();
    w.on_tick();
    EXPECT_EQ(w.main_sprite().picture()->owner, "grumbolt_walk(1)");

    // The pod pictures on the second sprite come at their own size.
    w.main_dir = 12;
    w.on_tick();
    // In twips, at 15 per pixel, 2355 x 2055 is a 157 x 137 pixel picture, which matches the
    // enlarged pod size the chase tests expect.
    EXPECT_EQ(w.second_sprite().width, 2355);
    EXPECT_EQ(w.second_sprite().height, 2055);
}

// Losing focus puts frame_no at 1 whatever it held. The next tick then shows frame 2, just as the
// yawn case showed frame 17 from 16.
TEST_F(Animator, FocusLossRestartsTheMainCounterAtOne) {
    w.scene = 14;
    w.frame_no = 9;
    w.on_lost_focus();
    EXPECT_EQ(w.frame_no, 1);
    w.on_tick();
    EXPECT_EQ(w.main_sprite().picture()->owner, "fennet_wait(2)");
}

}  // namespace
}  // namespace zelvo

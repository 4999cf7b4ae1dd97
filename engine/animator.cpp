// The frame animator: on every tick it advances both frame counters and, by
// the scene code that the player stored last, gives the moving holders the
// next frame of their sets. One table row per scene code.
#include <array>
#include <span>
#include <string_view>

#include "engine/saver_window.h"

namespace zelvo {

namespace {

// Which counter a clause reads or wraps: FrameNo and FrameNo2 name the window's frame_no and
// frame_no2. SixMinusFrameNo serves only as an index, 6 - frame_no, so that a set plays backwards.
// None means no wrap or, as an index, a single picture.
enum class Counter { None, FrameNo, FrameNo2, SixMinusFrameNo };

// When a clause of a row applies.
enum class When {
    Always,
    MainDirAtLeast10, MainDirBelow10, MainDirAbove10,
    SecondDirAtLeast10, SecondDirBelow10,
    LittlePickBelow10, LittlePickAtLeast10,
    ChaseChar,   // chase_char equals the clause's text
};

// Which holder receives the frame.
enum class Target { Main, Second, ElementZero };

// A clause either wraps a counter (wrap_counter set, source null) or copies a picture (source set,
// wrap_counter None). The helpers below build only one kind or the other, and both kinds are gated
// by `when` in the same way.
struct Clause {
    When when;
    const char* chase_char;     // for When::ChaseChar
    Counter wrap_counter;       // Counter::None: no wrap test
    int bound;                  // wrap when the counter is greater than this
    int reset;
    Target target;              // Target::ElementZero: element 0 of `target_set`
    const char* target_set;
    const char* source;         // nullptr: no copy
    Counter index;              // Counter::None: the source is a single picture
};

struct SceneRow {
    int scene;
    std::span<const Clause> clauses;
};

// Target::Main here only fills the field: with no source, a wrap clause never shows a picture.
constexpr Clause wrap(Counter c, int bound, When when = When::Always, const char* text = nullptr,
                      int reset = 1) {
    return {when, text, c, bound, reset, Target::Main, nullptr, nullptr, Counter::None};
}
constexpr Clause copy(Target t, const char* source, Counter index, When when = When::Always,
                      const char* text = nullptr, const char* target_set = nullptr) {
    return {when, text, Counter::None, 0, 1, t, target_set, source, index};
}
constexpr Clause to_main(const char* source, Counter index = Counter::FrameNo,
                         When when = When::Always, const char* text = nullptr) {
    return copy(Target::Main, source, index, when, text);
}
constexpr Clause in_place(const char* set, const char* source, Counter index) {
    return copy(Target::ElementZero, source, index, When::Always, nullptr, set);
}

using F = Counter;
using W = When;

// With bound 8 and reset 1, a tick that lifts frame_no to 9 sets it back to 1 before the copy, so
// imgSaver shows frames 1 to 8.
constexpr Clause s1[] = {wrap(F::FrameNo, 8), to_main("imgSaver")};
constexpr Clause s2[] = {wrap(F::FrameNo, 3), to_main("Image2")};
constexpr Clause s3[] = {wrap(F::FrameNo, 4), to_main("Image3")};
constexpr Clause s4[] = {wrap(F::FrameNo, 4), to_main("Zelvo_gold")};
constexpr Clause s5[] = {wrap(F::FrameNo, 6), to_main("Zelvo_blow")};
// frame_no runs 1 to 6 here, so the index 6 - frame_no runs 5 down to 0 and Zelvo_blow plays in
// reverse.
constexpr Clause s6[] = {wrap(F::FrameNo, 6), to_main("Zelvo_blow", F::SixMinusFrameNo)};
constexpr Clause s7[] = {wrap(F::FrameNo, 11), to_main("zelvo_turn")};
// With reset 3 at bound 3, frame_no climbs to 3 and then holds there: 3 advances to 4, which is
// past 3, and goes back to 3. Image6 therefore stays on frame 3.
constexpr Clause s9[] = {wrap(F::FrameNo, 3, W::Always, nullptr, 3), to_main("Image6")};
constexpr Clause s11[] = {wrap(F::FrameNo, 6), to_main("Image7")};
constexpr Clause s12[] = {wrap(F::FrameNo, 4), to_main("Image9")};
// Each counter wraps at its own bound, frame_no at 8 and frame_no2 at 2, so the walk and the
// flight cycle at different lengths in one scene.
constexpr Clause s13[] = {
    wrap(F::FrameNo, 8), wrap(F::FrameNo2, 2),
    in_place("grumbolt_walk", "grumbolt_walk", F::FrameNo),
    in_place("fennet_fly", "fennet_fly", F::FrameNo2),
    to_main("imgSaver"),
    in_place("Vornhix_1", "Vornhix_1", F::FrameNo2),
};
constexpr Clause s14[] = {wrap(F::FrameNo, 17), to_main("fennet_wait")};
constexpr Clause s15[] = {wrap(F::FrameNo, 6), in_place("vornhix_left", "vornhix_left", F::FrameNo)};
// Pictures come from Vornhix_1 but are shown in element 0 of vornhix_left.
constexpr Clause s16[] = {wrap(F::FrameNo, 2), in_place("vornhix_left", "Vornhix_1", F::FrameNo)};
// The main_dir pair and the second_dir pair are each complementary, so on every tick each sprite
// gets exactly one picture.
constexpr Clause s18[] = {
    wrap(F::FrameNo, 3), wrap(F::FrameNo2, 8),
    to_main("quenna_dorrin", F::FrameNo, W::MainDirAtLeast10),
    to_main("quenna_left", F::FrameNo, W::MainDirBelow10),
    copy(Target::Second, "imgSaver", F::FrameNo2, W::SecondDirAtLeast10),
    copy(Target::Second, "zelvo_left", F::FrameNo2, W::SecondDirBelow10),
};
constexpr Clause s19[] = {wrap(F::FrameNo, 2), in_place("quenna_catch", "quenna_catch", F::FrameNo)};
constexpr Clause s20[] = {wrap(F::FrameNo, 4), to_main("grumbolt_run")};
constexpr Clause s21[] = {wrap(F::FrameNo, 8), to_main("grumbolt_walk")};
constexpr Clause s22[] = {
    wrap(F::FrameNo, 2),
    to_main("little_grum", F::FrameNo, W::LittlePickBelow10),
    to_main("little_zel", F::FrameNo, W::LittlePickAtLeast10),
};
// The villain's chase: the pod on the second sprite follows main_dir (exactly
// 10 leaves it alone), the character on the main sprite follows chase_char.
constexpr Clause s30[] = {
    wrap(F::FrameNo2, 2, W::MainDirAbove10),
    copy(Target::Second, "Vornhix_1", F::FrameNo2, W::MainDirAbove10),
    wrap(F::FrameNo2, 6, W::MainDirBelow10),
    copy(Target::Second, "vornhix_left", F::FrameNo2, W::MainDirBelow10),
    wrap(F::FrameNo, 3, W::ChaseChar, "quenna"),
    to_main("quenna_left", F::FrameNo, W::ChaseChar, "quenna"),
    wrap(F::FrameNo, 7, W::ChaseChar, "fennet_walk"),
    to_main("fennet_walk", F::FrameNo, W::ChaseChar, "fennet_walk"),
    to_main("fennet_run_fast", F::None, W::ChaseChar, "fennet_fast"),
    wrap(F::FrameNo, 3, W::ChaseChar, "fennet_run"),
    to_main("fennet_run", F::FrameNo, W::ChaseChar, "fennet_run"),
    wrap(F::FrameNo, 8, W::ChaseChar, "grum"),
    to_main("grumbolt_walk", F::FrameNo, W::ChaseChar, "grum"),
};
constexpr Clause s41[] = {wrap(F::FrameNo, 4), to_main("Image10")};
constexpr Clause s42[] = {wrap(F::FrameNo, 4), to_main("Image11")};

// Each scene code appears once. on_tick keeps the last match, so a duplicate row would hide the
// earlier one.
constexpr std::array kRows = {
    SceneRow{1, s1},   SceneRow{2, s2},   SceneRow{3, s3},   SceneRow{4, s4},
    SceneRow{5, s5},   SceneRow{6, s6},   SceneRow{7, s7},   SceneRow{9, s9},
    SceneRow{11, s11}, SceneRow{12, s12}, SceneRow{13, s13}, SceneRow{14, s14},
    SceneRow{15, s15}, SceneRow{16, s16}, SceneRow{18, s18}, SceneRow{19, s19},
    SceneRow{20, s20}, SceneRow{21, s21}, SceneRow{22, s22}, SceneRow{30, s30},
    SceneRow{41, s41}, SceneRow{42, s42},
};

// Wrap and copy clauses both pass through here. A conditional wrap whose condition fails is
// skipped, and its counter keeps climbing until a later tick meets the condition.
bool applies(const Clause& c, const SaverWindow& w) {
    switch (c.when) {
        case W::Always: return true;
        case W::MainDirAtLeast10: return w.main_dir >= 10;
        case W::MainDirBelow10: return w.main_dir < 10;
        case W::MainDirAbove10: return w.main_dir > 10;
        case W::SecondDirAtLeast10: return w.second_dir >= 10;
        case W::SecondDirBelow10: return w.second_dir < 10;
        case W::LittlePickBelow10: return w.little_pick < 10;
        case W::LittlePickAtLeast10: return w.little_pick >= 10;
        case W::ChaseChar: return w.chase_char == c.chase_char;
    }
    // Reached only for a When value outside the enumerators.
    return false;
}

// A counter that would pass the largest 16-bit value starts again from 0, so
// that the wrap tests keep working however long the saver runs.
void advance(std::int16_t& counter) {
    counter = counter == INT16_MAX ? std::int16_t{0} : static_cast<std::int16_t>(counter + 1);
}

}  // namespace

// Counters advance first, then every wrap of the row runs, then every copy. Because of these two
// passes, each copy reads a counter already brought back into range, even when its wrap is listed
// after it.
void SaverWindow::on_tick() {
    advance(frame_no);
    advance(frame_no2);
    const SceneRow* row = nullptr;
    for (const auto& r : kRows)
        if (r.scene == scene) row = &r;
    // A scene with no row, such as 8 or 10, leaves every holder as it was, though both counters
    // have still advanced.
    if (!row) return;

    // Any counter other than FrameNo maps to frame_no2. Only FrameNo and FrameNo2 reach it, as
    // None and SixMinusFrameNo are handled before it is called.
    auto counter = [this](Counter c) -> std::int16_t& { return c == F::FrameNo ? frame_no : frame_no2; };
    for (const auto& c : row->clauses)
        if (c.wrap_counter != F::None && applies(c, *this) && counter(c.wrap_counter) > c.bound)
            counter(c.wrap_counter) = static_cast<std::int16_t>(c.reset);

    for (const auto& c : row->clauses) {
        if (!c.source || !applies(c, *this)) continue;
        // The set lookup for element 0 runs only for ElementZero clauses, whose target_set comes
        // from in_place.
        Holder& target = c.target == Target::Main     ? main_sprite()
                         : c.target == Target::Second ? second_sprite()
                                                      : holders().set(c.target_set)(0);
        // With no index, the same single picture is shown on every tick, whatever the counters
        // hold.
        if (c.index == F::None) {
            target.show_picture_of(holders().single(c.source));
            continue;
        }
        const int index = c.index == F::SixMinusFrameNo ? 6 - frame_no : counter(c.index);
        target.show_picture_of(holders().set(c.source)(index));
    }
}

}  // namespace zelvo

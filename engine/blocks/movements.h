// Movements that more than one block plays. Every step reads the size of the
// picture on show at that moment: a tick inside the pause may have changed it.
#pragma once

#include <cstdint>

#include "engine/stage.h"

namespace zelvo {

// The main sprite runs right from `from_left`, one step per pause, until its
// right edge has passed the right limit.
void run_right(Stage& stage, float from_left, float step);

// The main sprite runs along the window's top edge from a random Left,
// animated by `scene`.
void run_along_top(Stage& stage, std::int16_t scene);

// Passes of the main sprite from the left edge at fresh heights, each beneath
// the floating island, which is hidden after the last pass.
void island_passes(Stage& stage, std::int16_t scene, float step);

// Plays `pass` again and again, counting each in pass_count, until the count
// reaches `passes`.
template <class Pass>
void play_passes(Stage& stage, std::int16_t passes, Pass pass) {
    std::int16_t& count = stage.window().pass_count;
    do {
        pass();
        ++count;
    } while (count < passes);
}

// The main sprite stands at a random spot, animated by `scene`, until it shows
// `frame` at the end of a hop pause; then it hops to a fresh spot, 31 hops in all.
void hop_about(Stage& stage, std::int16_t scene, const Holder& frame);

// The chases' direction draws: 0 to 19, of which 10 and up run right.
inline constexpr int kDirectionDraw = 20;
inline constexpr std::int16_t kRightwardFrom = 10;
inline bool runs_leftward(std::int16_t direction) { return direction < kRightwardFrom; }

// The end of a chase pass of `runner`: its right edge past the right limit.
// On a narrow window a leftward pass never gets there; it ends once the
// runner has wholly left the window on the left. A rightward pass that starts
// off the left edge, where a leftward one left it, runs on to the limit like
// any other.
inline bool chase_pass_ended(const Holder& runner, std::int16_t direction) {
    const bool gone_off_left = runner.left + runner.width < 0.0f;
    return runner.left + runner.width > Stage::kRightLimit || (runs_leftward(direction) && gone_off_left);
}

}  // namespace zelvo

// The hero springs up from a fixed height at random Lefts, pops at the top of
// the window and falls out at the bottom.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneRise = 8;
constexpr std::int16_t kScenePop = 9;
constexpr std::int16_t kSceneFall = 10;
// The same height on every window, so on a low one the jump starts out of sight.
constexpr float kJumpStart = 6120.0f;
constexpr std::int16_t kJumps = 11;
}

void SequencePlayer::block_jumps() {
    Holder& hero = main_sprite();
    do {
        hero.top = kJumpStart;
        w_.scene = kSceneRise;
        hero.show_picture_of(w_.hero_spring);   // the rise scene animates nothing
        hero.left = random_left();
        rise();
        w_.scene = kScenePop;
        frame_wait([&] { return main_shows(w_.hero_pop(3)); }, kStepPause);
        w_.scene = kSceneFall;
        fall();
        ++w_.pass_count;
    } while (w_.pass_count < kJumps);
    re_pick();
}

// The rise and the fall pause before they move, so a jump is seen first at
// its starting height and the pop at the height the rise reached.
void SequencePlayer::rise() {
    Holder& hero = main_sprite();
    do {
        pause(kStepPause);
        hero.top -= hero.height;
    } while (!(hero.top <= window_top()));
}

void SequencePlayer::fall() {
    Holder& hero = main_sprite();
    do {
        pause(kStepPause);
        hero.top += hero.height;
    } while (!(hero.top > window_height()));
}

}  // namespace zelvo

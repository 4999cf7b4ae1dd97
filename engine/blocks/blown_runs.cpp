// The hero is blown across the window to the right and back to the left, each
// run at a fresh random height.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneBlownRight = 5;
constexpr std::int16_t kSceneBlownLeft = 6;
constexpr std::int16_t kPasses = 6;
}

void SequencePlayer::block_blown_runs() {
    Holder& hero = main_sprite();
    do {
        hero.top = random_top();
        w_.scene = kSceneBlownRight;
        run_right(0.0f, kRunStep);
        hero.top = random_top();
        w_.scene = kSceneBlownLeft;
        run_left();
        ++w_.pass_count;
    } while (w_.pass_count < kPasses);
    re_pick();
}

}  // namespace zelvo

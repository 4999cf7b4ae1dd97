// The hero runs along the top edge of the window, from a random Left to the right limit.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneHeroRun = 1;
}

void SequencePlayer::block_top_run() {
    main_sprite().Top = window_top();
    w_.scene = kSceneHeroRun;
    run_right(random_left(), kRunStep);
    re_pick();
}

}  // namespace zelvo

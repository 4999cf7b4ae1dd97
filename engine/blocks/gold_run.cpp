// The golden hero runs along the top edge of the window, from a random Left to the right limit.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneGoldRun = 4;
}

void SequencePlayer::block_gold_run() {
    main_sprite().Top = window_top();
    w_.scene = kSceneGoldRun;
    run_right(random_left(), kRunStep);
    re_pick();
}

}  // namespace zelvo

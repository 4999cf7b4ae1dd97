// The golden hero runs along the top edge of the window, from a random Left to the right limit.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneGoldRun = 4;
}

void SequencePlayer::block_gold_run() {
    run_along_top(kSceneGoldRun);
    re_pick();
}

}  // namespace zelvo
